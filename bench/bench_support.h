// What the benchmarks share: the median of a few timed runs, one measured run of a program (time and peak
// memory), and the demo plant of a given size, made once by est03-demo-db in bench-data/ and reused by later runs.
// EST03_DEMO_DB_TOOL names the tool (set by the build).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace est03::bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline std::string DemoDatabase(int boxes) {
  std::filesystem::create_directories("bench-data");
  std::string path = "bench-data/demo_" + std::to_string(boxes) + ".db";
  if (!std::filesystem::exists(path)) {
    std::string cmd = std::string(EST03_DEMO_DB_TOOL) + " --out " + path + " --boxes " + std::to_string(boxes);
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "could not create %s\n", path.c_str());
      std::exit(1);
    }
  }
  return path;
}

struct Measured {
  double seconds;
  long peakKb;  // the program's own peak resident memory
};

// One run of a command (its standard output discarded) with its time and peak memory. The peak comes from
// time(1): a child forked from this process would count this process's own peak as its own.
inline Measured RunMeasured(const std::string& command) {
  const std::string peak = "bench-data/peak.txt";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(("/usr/bin/time -f %M -o " + peak + " " + command + " > /dev/null 2>&1").c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long kb = 0;
  std::ifstream(peak) >> kb;
  return {seconds, kb};
}

}  // namespace est03::bench
