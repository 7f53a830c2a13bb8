find_package(Threads REQUIRED)
target_link_libraries(platform PUBLIC Threads::Threads)
