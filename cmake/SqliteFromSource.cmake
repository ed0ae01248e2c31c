# SQLite built into a shipped program from the one-file form of its Debian source package
# (scripts/fetch-ship-sources.sh), with our flags and link-time optimisation, and without what the
# settings store never uses: extensions loaded at run time, JSON functions, column type names,
# shared cache, progress callbacks, the deprecated calls, the usage counters. Everything a save
# stands on stays as Debian builds it: serialized threading (every thread keeps its own
# connection), the write-ahead log, FULL/OFF synchronous writes, integrity checks, busy waits.
enable_language(C)
add_library(ironvale_sqlite STATIC ${IRONVALE_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(ironvale_sqlite SYSTEM PUBLIC ${IRONVALE_SQLITE_SOURCE})
target_compile_definitions(ironvale_sqlite PRIVATE
    SQLITE_THREADSAFE=1
    SQLITE_DQS=0
    SQLITE_DEFAULT_MEMSTATUS=0
    SQLITE_LIKE_DOESNT_MATCH_BLOBS
    SQLITE_MAX_EXPR_DEPTH=0
    SQLITE_OMIT_DECLTYPE
    SQLITE_OMIT_DEPRECATED
    SQLITE_OMIT_JSON
    SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_OMIT_PROGRESS_CALLBACK
    SQLITE_OMIT_SHARED_CACHE
    SQLITE_USE_ALLOCA
    HAVE_USLEEP=1)
# Not our code: its warnings stay off. A few reads and writes a level: built for size.
target_compile_options(ironvale_sqlite PRIVATE -w -Os)
target_link_libraries(ironvale_sqlite PUBLIC Threads::Threads m)
add_library(SQLite::SQLite3 ALIAS ironvale_sqlite)
