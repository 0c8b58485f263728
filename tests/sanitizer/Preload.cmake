# QUILLMERE_SANITIZER_PRELOAD: in a sanitizer build, the LD_PRELOAD value for test
# programs that open a window (empty otherwise).
#
# Mesa loads its software GL driver (swrast_dri.so) when the first window opens and
# unloads it when the display connection closes. The few blocks that the driver keeps
# for good through its own static pointers then look lost to LeakSanitizer, which
# scans memory at exit, after the unload, and cannot name the unloaded module, so no
# suppression can match them. Preloaded, the driver stays mapped until exit and its
# blocks stay reachable. The ASan runtime must come first among preloaded libraries.
set(QUILLMERE_SANITIZER_PRELOAD "")
if(QUILLMERE_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE quillmere_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(QUILLMERE_MESA_SWRAST swrast_dri.so
              PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri NO_DEFAULT_PATH)
    if(QUILLMERE_MESA_SWRAST AND EXISTS "${quillmere_asan_runtime}")
        set(QUILLMERE_SANITIZER_PRELOAD "${quillmere_asan_runtime}:${QUILLMERE_MESA_SWRAST}")
    else()
        message(WARNING "Mesa's swrast_dri.so or the ASan runtime not found: windowed tests may report Mesa's blocks as leaks")
    endif()
endif()
