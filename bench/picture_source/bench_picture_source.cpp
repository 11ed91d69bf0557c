// What getting a run's pictures costs, next to the ffmpeg program in the same run:
//
//   bench_picture_source CLIP [RATE] [ROUNDS]     (RATE pictures per second, default 10)
//
// "clipweaver" walks the clip as a conversion run does when it decodes forward
// (one picture at least per output picture, then on to the first picture at or
// after the next sampling time) and converts each picture it keeps to 24 bits,
// once decoding every picture and once letting the decoder pass over the pictures
// it steps past. The run's 1 ms wait per decoded picture is left out: this
// measures decoding work. ffmpeg decodes the whole clip, plainly and with
// `-vf fps=RATE`; neither converts to RGB. Rounds are interleaved; the table
// gives the median wall and CPU (user + sys, all threads) seconds per tool.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/bitmap.h"
#include "common/rounding.h"
#include "media/ff_decoder.h"

namespace {

struct TCost {
  double Wall = 0, Cpu = 0;
};

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TCost Measure(int who, const std::function<void()>& work) {
  const double cpu = CpuSeconds(who);
  const auto start = std::chrono::steady_clock::now();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuSeconds(who) - cpu};
}

struct TWalk {
  int Kept = 0, Decoded = 0, Passed = 0;
};

TWalk WalkLikeARun(const std::string& clip, double rate, bool passOver) {
  cw::TFFDecoder decoder;
  if (!decoder.LoadAVLib("LibAV") || !decoder.LoadFile(clip)) {
    std::fprintf(stderr, "cannot open %s: %s\n", clip.c_str(), decoder.LastErrMsg().c_str());
    std::exit(1);
  }
  const int64_t end = decoder.FileStreamInfo().Duration;
  const int64_t step = cw::Round(1000000.0 / rate);
  TWalk walk;
  cw::TBitmap picture;
  decoder.SetBitmapBitsPixel(24);
  const auto decode = [&] {
    if (!decoder.Decode(-1)) return false;
    ++walk.Decoded;
    walk.Passed += decoder.FrameInfo().Skipped;
    return true;
  };
  if (!decode()) return walk;
  const cw::TSamplingScope sampling(decoder);
  for (int64_t timeline = 0;;) {
    decoder.CopyToBitmap(picture);
    ++walk.Kept;
    timeline += step;
    if (decoder.FrameInfo().PTS > end || timeline > end) break;
    if (passOver) decoder.BeginSampling({timeline, step, end});
    if (!decode()) break;
    while (decoder.FrameInfo().PTS < timeline && decode()) {
    }
  }
  return walk;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_picture_source CLIP [RATE] [ROUNDS]\n");
    return 2;
  }
  const std::string clip = argv[1];
  const double rate = argc > 2 ? std::atof(argv[2]) : 10.0;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::string rateText = argc > 2 ? argv[2] : "10";
  const std::string ffmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -i '" + clip + "' ";

  struct TTool {
    std::string Name;
    std::function<void()> Work;
    int Who;
  };
  std::map<std::string, TWalk> walks;
  const auto walker = [&](const std::string& name, bool passOver) {
    return [&, name, passOver] { walks[name] = WalkLikeARun(clip, rate, passOver); };
  };
  const auto command = [](const std::string& text) {
    return [text] {
      if (std::system(text.c_str()) != 0) std::exit(1);
    };
  };
  const std::vector<TTool> tools = {
      {"clipweaver, every picture decoded", walker("all", false), RUSAGE_SELF},
      {"clipweaver, passing over unneeded pictures", walker("pass", true), RUSAGE_SELF},
      {"ffmpeg -f null", command(ffmpeg + "-f null -"), RUSAGE_CHILDREN},
      {"ffmpeg -vf fps=" + rateText + " -f null", command(ffmpeg + "-vf fps=" + rateText + " -f null -"),
       RUSAGE_CHILDREN},
  };
  std::vector<std::vector<double>> wall(tools.size()), cpu(tools.size());
  for (int round = 0; round < rounds; ++round)
    for (size_t t = 0; t < tools.size(); ++t) {
      const TCost cost = Measure(tools[t].Who, tools[t].Work);
      wall[t].push_back(cost.Wall);
      cpu[t].push_back(cost.Cpu);
    }

  std::printf("| tool | wall s | CPU s | pictures kept / decoded / passed over |\n|---|---:|---:|---|\n");
  for (size_t t = 0; t < tools.size(); ++t) {
    std::string counts;
    if (t < 2) {
      const TWalk& w = walks[t == 0 ? "all" : "pass"];
      counts = std::to_string(w.Kept) + " / " + std::to_string(w.Decoded) + " / " + std::to_string(w.Passed);
    }
    std::printf("| %s | %.3f | %.3f | %s |\n", tools[t].Name.c_str(), Median(wall[t]), Median(cpu[t]), counts.c_str());
  }
  return 0;
}
