# What each system does its own way is written once, in platform: a header with a Posix and a
# Windows form of it, which platform's CMakeLists.txt picks. Elsewhere no source or header asks
# which system it is built for, so configuring stops at the first file outside platform that
# names _WIN32 (the tests may: they check each system's own form).
function(tfg_refuse_system_checks FOLDER)
    file(GLOB_RECURSE files ${FOLDER}/*.h ${FOLDER}/*.h.in ${FOLDER}/*.c ${FOLDER}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} mentions REGEX "_WIN32" LIMIT_COUNT 1)
        if(mentions)
            file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
            message(FATAL_ERROR "${shown} names _WIN32: what Windows does its own way goes into src/platform, "
                                "as a header with a Posix and a Windows form")
        endif()
    endforeach()
endfunction()
