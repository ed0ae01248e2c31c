# The physics library built from its Debian source tree (scripts/fetch-ship-sources.sh) as an
# archive of our own: only what the game calls goes into a shipped program. The same definitions
# as Debian's single-precision build, so the simulation is the one the shared library gives.
file(GLOB_RECURSE ironvale_bullet_sources CONFIGURE_DEPENDS
    ${IRONVALE_BULLET_SOURCE}/src/LinearMath/*.cpp
    ${IRONVALE_BULLET_SOURCE}/src/BulletCollision/*.cpp
    ${IRONVALE_BULLET_SOURCE}/src/BulletDynamics/*.cpp)
# Parts Debian builds into other libraries, or that need the library's thread pools.
list(FILTER ironvale_bullet_sources EXCLUDE REGEX "/LinearMath/TaskScheduler/")
add_library(ironvale_bullet STATIC ${ironvale_bullet_sources})
target_include_directories(ironvale_bullet SYSTEM PUBLIC ${IRONVALE_BULLET_SOURCE}/src)
target_compile_definitions(ironvale_bullet PRIVATE USE_GRAPHICAL_BENCHMARK)
# Not our code: its warnings stay off. Stepping is battle time: optimised for speed.
target_compile_options(ironvale_bullet PRIVATE -w -O2)
