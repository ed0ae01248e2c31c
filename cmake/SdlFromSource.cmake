# SDL built from its Debian source package (scripts/fetch-ship-sources.sh) as the shared library a
# shipped program opens on first use (platform/core/sdl_library.h), with only what the game calls:
# video (X11, Wayland, offscreen, GL and GLES contexts), events, timers, the rumble of a pad
# (which stands on the joystick layer), WAV reading and conversion. Left out: every sound driver
# (sound plays through OpenAL), the 2D renderer, the game-pad firmware drivers, sensors, power,
# locale and file-system queries, D-Bus and input-method helpers, KMS and Vulkan.
# The program finds it through its run path, ahead of the system's copy.
include(ExternalProject)
set(IRONVALE_SDL_DIR ${CMAKE_BINARY_DIR}/sdl)
set(ironvale_sdl_off)
foreach(option RENDER SENSOR HIDAPI POWER LOCALE FILESYSTEM DISKAUDIO DUMMYAUDIO OSS ALSA JACK ESD PIPEWIRE
        PULSEAUDIO ARTS NAS SNDIO LIBSAMPLERATE KMSDRM VULKAN RPI VIVANTE DIRECTFB IBUS DBUS WAYLAND_QT_TOUCH
        TEST CCACHE STATIC)
    list(APPEND ironvale_sdl_off -DSDL_${option}=OFF)
endforeach()
ExternalProject_Add(ironvale_sdl
    SOURCE_DIR ${IRONVALE_SDL_SOURCE}
    BINARY_DIR ${IRONVALE_SDL_DIR}
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=MinSizeRel
        -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
        -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
        "-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections"
        "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,--gc-sections -Wl,-O1"
        -DSDL_SHARED=ON -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_INSTALL=ON -DSDL2_DISABLE_UNINSTALL=ON
        ${ironvale_sdl_off}
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${IRONVALE_SDL_DIR}/libSDL2-2.0.so.0)
