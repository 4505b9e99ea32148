// The literals of literals_fixture.cpp, one function per way of compiling it.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> literals_converted_by_gcc();
std::vector<std::string> literals_rewritten();
