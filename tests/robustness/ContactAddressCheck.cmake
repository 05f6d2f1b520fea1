# The About box's contact addresses are checked when the project is configured, so that only a
# plain e-mail address and an https:// address can become its links. This script takes the two
# patterns from the window program's CMakeLists.txt (APP_CMAKELISTS) and runs them on
# addresses that must be refused and the ones that ship.
#   cmake -DAPP_CMAKELISTS=<src/app/CMakeLists.txt> -P ContactAddressCheck.cmake

file(READ "${APP_CMAKELISTS}" text)

function(pattern_of variable result)
    string(REGEX MATCH "if\\(NOT ${variable} MATCHES \"([^\"]+)\"\\)" found "${text}")
    if(NOT found)
        message(FATAL_ERROR "no check of ${variable} in ${APP_CMAKELISTS}")
    endif()
    # The pattern as CMake reads it: "\\." in the file is "\." in the expression.
    string(REPLACE "\\\\" "\\" pattern "${CMAKE_MATCH_1}")
    set(${result} "${pattern}" PARENT_SCOPE)
endfunction()

pattern_of(ContactMailAddress mail_pattern)
pattern_of(WebsiteAddress web_pattern)

set(failures "")
function(expect pattern address accepted)
    if(address MATCHES "${pattern}")
        set(matched TRUE)
    else()
        set(matched FALSE)
    endif()
    if(NOT matched STREQUAL accepted)
        set(failures "${failures}\n  \"${address}\": expected accepted=${accepted}" PARENT_SCOPE)
    endif()
endfunction()

# What ships.
expect("${mail_pattern}" "support@example.com" TRUE)
expect("${web_pattern}" "https://www.example.com" TRUE)
expect("${web_pattern}" "https://www.example.com/support/contact" TRUE)
# A shell command, a script, another scheme, a plain http address, options of the mail client.
expect("${mail_pattern}" "x@y.com; rm -rf /" FALSE)
expect("${mail_pattern}" "x@y.com`reboot`" FALSE)
expect("${mail_pattern}" "x@y.com?subject=a&attach=/etc/passwd" FALSE)
expect("${mail_pattern}" "mailto:x@y.com" FALSE)
expect("${mail_pattern}" "javascript:alert(1)" FALSE)
expect("${mail_pattern}" "x@y.com\nrm -rf /" FALSE)
expect("${mail_pattern}" "" FALSE)
expect("${web_pattern}" "javascript:alert(1)" FALSE)
expect("${web_pattern}" "http://plain.example" FALSE)
expect("${web_pattern}" "file:///etc/passwd" FALSE)
expect("${web_pattern}" "https://example.com/$(reboot)" FALSE)
expect("${web_pattern}" "https://example.com; rm -rf /" FALSE)
expect("${web_pattern}" "https://example.com/a b" FALSE)
expect("${web_pattern}" "https://example.com\nrm -rf /" FALSE)
expect("${web_pattern}" "" FALSE)

if(failures)
    message(FATAL_ERROR "contact address check:${failures}")
endif()
message(STATUS "contact address check: every address judged as expected")
