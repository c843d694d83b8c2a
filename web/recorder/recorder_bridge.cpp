// The page's recorder: a WebAssembly module of its own, loaded only when
// the viewer saves an animation. It records the figures of the page's
// timeline with the recorder the desktop program uses, over the window's
// still picture that the build made (recording-ground.webp), so that the
// file is the one `handdraw --record` writes, byte for byte.

#include <emscripten/emscripten.h>
#include <webp/decode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/words.hpp"
#include "figures/figures.hpp"
#include "recorder/animation_recorder.hpp"

namespace {

// What a recording gave: the file's bytes, or what went wrong.
struct Recording {
  const char* bytes;
  std::int32_t size;
  const char* problem;
};
// Where the page reads each field (picture.js's saveAnimation): three
// 32-bit words, the addresses among them (WebAssembly's are 32 bits).
static_assert(sizeof(void*) == 4);
static_assert(offsetof(Recording, size) == 4 && offsetof(Recording, problem) == 8);
Recording recording;
std::string webp;
std::string problem;

}  // namespace

extern "C" {

// Records the figures (their numbers, in order) at the described pace over
// the still picture, given as the bytes of a lossless WebP at ratio 1;
// speaks English (1) or Chinese (0) in what it says went wrong.
EMSCRIPTEN_KEEPALIVE const Recording* hr_record(const std::int32_t* figures, int count,
                                                const std::uint8_t* ground, int groundSize,
                                                int english) {
  const handdraw::Words words(english != 0 ? handdraw::Language::English
                                           : handdraw::Language::Chinese);
  std::vector<handdraw::FigureId> ids;
  for (int i = 0; i < count; ++i) {
    ids.push_back(static_cast<handdraw::FigureId>(figures[i]));
  }
  webp.clear();
  problem.clear();
  // B, G, R, A bytes: the 0xAARRGGBB words the recorder reads.
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) {
    problem = words("WebP 库和它的头文件不符");
  } else {
    config.output.colorspace = MODE_BGRA;
    const VP8StatusCode status = WebPDecode(ground, static_cast<std::size_t>(groundSize), &config);
    if (status == VP8_STATUS_OUT_OF_MEMORY) {
      problem = words("内存不足");
    } else if (status != VP8_STATUS_OK) {
      // Cut short or damaged on its way: the page fetches it again.
      problem = words("录制用的底图 %1 坏了", {"recorder/recording-ground.webp"});
    } else {
      problem = handdraw::AnimationRecorder::record(
          ids,
          {reinterpret_cast<const std::uint32_t*>(config.output.u.RGBA.rgba), config.output.width,
           config.output.height, 1.0},
          handdraw::PenPace::kOpsPerSecond, webp, words);
    }
    WebPFreeDecBuffer(&config.output);
  }
  recording = {webp.data(), static_cast<std::int32_t>(webp.size()), problem.c_str()};
  return &recording;
}

}  // extern "C"
