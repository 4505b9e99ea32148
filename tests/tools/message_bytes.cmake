# A test that a built program holds the code page 932 bytes of messages it shows (given as they
# are written in the sources), in the g++ build (tests/) and in the clang one (tests/fuzz/).
set(RUDATYPE_DRILL_MESSAGES "準備ができたらどれかキーを押してください。" "このファイル「%s」はオプン出来ません。")
set(RUDATYPE_MENU_MESSAGES "左手→右手→左手→右手")

function(add_message_bytes_test target)
  add_test(NAME ${target}_holds_cp932_messages
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/tools/message_bytes_check.py $<TARGET_FILE:${target}> ${ARGN})
endfunction()
