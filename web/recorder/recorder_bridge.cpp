// The page's recorders: WebAssembly modules of their own, one a format, run
// in a Web Worker (recorder/worker.js) only when the viewer saves an
// animation in that format. Each records the figures with the recorder the
// desktop program uses, over the window's still picture that the build
// made (recording-ground-N.webp), so that the file is the one
// `handdraw --record` writes: byte for byte, from the same source of the
// same libraries.

#include <emscripten/emscripten.h>
#include <webp/decode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/words.hpp"
#include "figures/figures.hpp"
#include "recorder/animation_recorder.hpp"

#if defined(HANDDRAW_RECORD_GIF)
#include "recorder/gif_encoder.hpp"
using Encoder = handdraw::GifEncoder;
#elif defined(HANDDRAW_RECORD_MP4)
#include <pthread.h>

#include <cerrno>

#include "recorder/mp4_encoder.hpp"
using Encoder = handdraw::Mp4Encoder;
// openh264 names two thread settings the WebAssembly library lacks; the
// encoder runs on one thread here (Mp4Encoder asks for one), and a thread
// it asked for would not start anyway.
extern "C" int pthread_attr_setschedpolicy(pthread_attr_t* /*attr*/, int /*policy*/) {
  return ENOTSUP;
}
extern "C" int pthread_attr_setscope(pthread_attr_t* /*attr*/, int /*scope*/) { return ENOTSUP; }
#else
#include "recorder/webp_encoder.hpp"
using Encoder = handdraw::WebPEncoder;
#endif

namespace {

// What a recording gave: the file's bytes, or what went wrong.
struct Recording {
  const char* bytes;
  std::int32_t size;
  const char* problem;
};
// Where the worker reads each field: three 32-bit words, the addresses
// among them (WebAssembly's are 32 bits).
static_assert(sizeof(void*) == 4);
static_assert(offsetof(Recording, size) == 4 && offsetof(Recording, problem) == 8);
Recording recording;
std::string bytes;
std::string problem;

}  // namespace

// How far the recording is, to the worker's page (Module.onProgress).
EM_JS(void, hr_progress, (double fraction), {
  if (Module.onProgress) {
    Module.onProgress(fraction);
  }
});

extern "C" {

// Records the figures (their numbers, in order) over the still picture,
// given as the bytes of a lossless WebP at the animation's ratio (1, 2 or
// 3), with the choices the dialog gave (a pace of 0: the described one);
// speaks English (1) or Chinese (0) in what it says went wrong.
EMSCRIPTEN_KEEPALIVE const Recording* hr_record(const std::int32_t* figures, int count,
                                                const std::uint8_t* ground, int groundSize,
                                                int ratio, double opsPerSecond, double holdMs,
                                                int once, double from, int english) {
  const handdraw::Words words(english != 0 ? handdraw::Language::English
                                           : handdraw::Language::Chinese);
  handdraw::AnimationRecorder::Choices choices;
  for (int i = 0; i < count; ++i) {
    choices.figures.push_back(static_cast<handdraw::FigureId>(figures[i]));
  }
  if (opsPerSecond > 0) {
    choices.opsPerSecond = static_cast<std::int64_t>(opsPerSecond);
  }
  choices.holdMs = static_cast<std::int64_t>(holdMs);
  choices.once = once != 0;
  choices.from = static_cast<std::int64_t>(from);
  bytes.clear();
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
      problem = words("录制用的底图 %1 坏了",
                      {"recorder/recording-ground-" + std::to_string(ratio) + ".webp"});
    } else {
      Encoder encoder(words);
      problem = handdraw::AnimationRecorder::record(
          choices,
          {reinterpret_cast<const std::uint32_t*>(config.output.u.RGBA.rgba), config.output.width,
           config.output.height, static_cast<double>(ratio)},
          encoder, bytes, words, [](double fraction) {
            hr_progress(fraction);
            return true;  // the page cancels by ending the worker
          });
    }
    WebPFreeDecBuffer(&config.output);
  }
  recording = {bytes.data(), static_cast<std::int32_t>(bytes.size()), problem.c_str()};
  return &recording;
}

}  // extern "C"
