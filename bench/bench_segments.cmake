# Segment switching and parameter scanning on texts of 4,000 to 32,000 segments: the time must grow with the
# text, not with its square.
add_executable(bench_segments ${CMAKE_CURRENT_SOURCE_DIR}/segments_bench.cpp)
target_link_libraries(bench_segments PRIVATE est03_db)
list(APPEND EST03_BENCHES bench_segments)
