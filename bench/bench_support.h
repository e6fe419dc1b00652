// What the benchmarks share: the median of a few timed runs, and the demo plant of a given size, made once by
// est03-demo-db in bench-data/ and reused by later runs. EST03_DEMO_DB_TOOL names the tool (set by the build).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

}  // namespace est03::bench
