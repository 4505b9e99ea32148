// The teacher's page: a login form, and the class page whose script fetches the figures.
#pragma once

#include <string>

std::string teacher_login_page(const std::string& message);
std::string teacher_class_page(const std::string& class_name);

// text safe inside HTML.
std::string html_escaped(const std::string& text);
