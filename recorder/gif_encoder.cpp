/*
 * Writes an animated GIF into a string through giflib, with one palette for the whole file that is
 * fixed at the first frame: the sixteen QBColor pen colours in entries 0 to 15, up to 239 colours
 * of the still picture from medianCut in entries 16 to 254, and entry 255 for pixels left as they
 * were. begin opens the file, add is called once per frame, and finish closes the file and hands
 * the bytes over. The still picture is dithered once into groundIndices_, and each frame is those
 * indices with the pen's pixels laid over them. add holds each frame back as a pending rectangle
 * until the next change, or the end, gives it a delay.
 */
#include "recorder/gif_encoder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "recorder/median_cut.hpp"
#include "surface/colour.hpp"

namespace handdraw {

namespace {

// Sixteen pen entries plus 239 picture entries leave exactly one of the 255 entries for
// kUnchanged.
constexpr int kPenColours = 16;
constexpr int kPictureColours = 255 - kPenColours;

int red(std::uint32_t rgb) { return static_cast<int>((rgb >> 16U) & 0xFFU); }
int green(std::uint32_t rgb) { return static_cast<int>((rgb >> 8U) & 0xFFU); }
int blue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFFU); }
std::uint32_t rgbOf(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16U) | (static_cast<std::uint32_t>(g) << 8U) |
         static_cast<std::uint32_t>(b);
}
int channel(std::uint32_t rgb, int which) {
  return which == 0 ? red(rgb) : which == 1 ? green(rgb) : blue(rgb);
}

// giflib's output function: every byte goes to the std::string given to EGifOpen as user data, and
// returning the full length tells giflib that all of it was taken.
int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return length;
}

// GIF counts in hundredths of a second.
std::int64_t centiseconds(std::int64_t ticks) {
  // Rounds to the nearest hundredth. writePending subtracts rounded times rather than rounding
  // each length, so errors do not add up: frames a thirtieth of a second apart start at 0, 3, 7
  // and 10 cs and last 3, 4 and 3 cs.
  constexpr std::int64_t kPerCs = AnimationEncoder::kTicksPerSecond / 100;
  return (ticks + kPerCs / 2) / kPerCs;
}

}  // namespace

GifEncoder::GifEncoder(const Words& words) : words_(words) {}

// finish sets gif_ to null, so a finished file is not closed a second time; a file that was opened
// and never finished is closed here.
GifEncoder::~GifEncoder() {
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

std::string GifEncoder::begin(std::int32_t width, std::int32_t height, bool once) {
  // GIF stores the screen's sides in 16 bits.
  if (width > 65535 || height > 65535) {
    return words_("画面的大小不对：%1 x %2", {std::to_string(width), std::to_string(height)});
  }
  width_ = width;
  height_ = height;
  once_ = once;
  int error = 0;
  // EGifOpen writes through appendBytes into bytes_; add and finish use the handle, so a failure
  // here must stop the recording.
  gif_ = EGifOpen(&bytes_, appendBytes, &error);
  return gif_ != nullptr ? std::string() : words_("GIF 库出错：%1", {GifErrorString(error)});
}

// The answer is cached per 6-bit bucket, and -1 marks a bucket not yet searched. The first lookup
// of a bucket searches the whole palette from the bucket's centre by squared RGB distance, and a
// tie goes to the lower index, so a pen entry wins over an equal picture entry. For example,
// 0x123456 has key parts 4, 13 and 21 and is searched as (18, 54, 86).
std::uint8_t GifEncoder::nearest(std::uint32_t rgb) {
  // Six bits a channel: close enough for a colour the dithering picks
  // among, and a small table.
  const std::uint32_t key =
      ((rgb >> 18U) & 0x3FU) << 12U | ((rgb >> 10U) & 0x3FU) << 6U | ((rgb >> 2U) & 0x3FU);
  // This is a reference into the cache, so the search's answer is stored in place.
  std::int16_t& known = nearestCache_[key];
  if (known < 0) {
    const int r = static_cast<int>((key >> 12U) << 2U) + 2;
    const int g = static_cast<int>(((key >> 6U) & 0x3FU) << 2U) + 2;
    const int b = static_cast<int>((key & 0x3FU) << 2U) + 2;
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < static_cast<int>(palette_.size()); ++i) {
      const int dr = red(palette_[i]) - r;
      const int dg = green(palette_[i]) - g;
      const int db = blue(palette_[i]) - b;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    known = static_cast<std::int16_t>(best);
  }
  return static_cast<std::uint8_t>(known);
}

// A drawn pixel in an exact pen colour keeps that colour's own entry, so the figures' colours are
// never shifted or dithered.
std::uint8_t GifEncoder::indexOfDrawn(std::uint32_t rgb) {
  for (int i = 0; i < kPenColours; ++i) {
    if (palette_[i] == rgb) {
      return static_cast<std::uint8_t>(i);
    }
  }
  return nearest(rgb);  // no pen colour: never drawn by the figures
}

void GifEncoder::choosePalette(const std::uint32_t* ground) {
  for (int i = 0; i < kPenColours; ++i) {
    const Colour c = QBColor(static_cast<std::int16_t>(i));
    palette_[i] = rgbOf(redOf(c), greenOf(c), blueOf(c));
  }
  // Colours are counted with alpha dropped, one entry for each distinct 0xRRGGBB.
  const std::int64_t pixels = static_cast<std::int64_t>(width_) * height_;
  std::unordered_map<std::uint32_t, std::uint32_t> counted;
  for (std::int64_t i = 0; i < pixels; ++i) {
    ++counted[ground[i] & 0xFFFFFFU];
  }
  std::vector<ColourCount> colours;
  colours.reserve(counted.size());
  for (const auto& [rgb, n] : counted) {
    colours.push_back({rgb, n});
  }
  // In the colours' own order, whatever order the table kept them in.
  std::sort(colours.begin(), colours.end(),
            [](const ColourCount& a, const ColourCount& b) { return a.rgb < b.rgb; });
  const std::vector<std::uint32_t> chosen = medianCut(std::move(colours), kPictureColours);
  std::copy(chosen.begin(), chosen.end(), palette_.begin() + kPenColours);
  // Entries a small picture leaves over repeat the last colour.
  std::fill(palette_.begin() + kPenColours + static_cast<std::ptrdiff_t>(chosen.size()),
            palette_.end(), chosen.empty() ? 0U : chosen.back());
  // The cache is cleared only after the palette is complete, since each cached answer is an index
  // into it.
  nearestCache_.assign(std::size_t{1} << 18U, -1);

  // Floyd-Steinberg, in integers: the error of each pixel goes 7/16 to
  // the right, 3/16, 5/16 and 1/16 to the row below.
  groundIndices_.resize(static_cast<std::size_t>(pixels));
  const std::size_t w = static_cast<std::size_t>(width_);
  // Two rows of error, each with one spare pixel at either end, so x-1 and x+1 need no bounds
  // checks. Errors are kept in sixteenths and divided only when they are added to a pixel.
  std::vector<int> error((w + 2) * 3 * 2, 0);
  int* thisRow = error.data();
  int* nextRow = error.data() + (w + 2) * 3;
  for (std::int32_t y = 0; y < height_; ++y) {
    std::fill(nextRow, nextRow + (w + 2) * 3, 0);
    for (std::int32_t x = 0; x < width_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
      // e points at this pixel's slot: e[3..5] is the pixel to the right, and below[c - 3] is the
      // one below and to the left.
      int* e = thisRow + (static_cast<std::size_t>(x) + 1) * 3;
      const std::uint32_t rgb = ground[i] & 0xFFFFFFU;
      // The wanted colour is clamped before the lookup, and the error passed on is measured from
      // that clamped value.
      const int want[3] = {std::clamp(red(rgb) + e[0] / 16, 0, 255),
                           std::clamp(green(rgb) + e[1] / 16, 0, 255),
                           std::clamp(blue(rgb) + e[2] / 16, 0, 255)};
      const std::uint8_t index = nearest(rgbOf(want[0], want[1], want[2]));
      groundIndices_[i] = index;
      for (int c = 0; c < 3; ++c) {
        const int off = want[c] - channel(palette_[index], c);
        e[3 + c] += off * 7;
        int* below = nextRow + (static_cast<std::size_t>(x) + 1) * 3;
        below[c - 3] += off * 3;
        below[c] += off * 5;
        below[c + 3] += off;
      }
    }
    // The row swapped in becomes the next row below and is zeroed at the start of the following
    // row, before it collects any error.
    std::swap(thisRow, nextRow);
  }
}

// Each pixel takes the dithered ground's index, or the pen entry if its drawn value is nonzero.
// The box around every index that differs from shown_ becomes the pending frame, and the frame
// pending before it is written with this frame's start as its end.
std::string GifEncoder::add(const Frame& frame) {
  const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  const bool first = shown_.empty();
  if (first) {
    choosePalette(frame.ground);
    // A GIF colour table holds a power of two entries, so the 256th entry stays black and only
    // ever stands for transparency.
    std::array<GifColorType, 256> colours{};
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      colours[i] = {static_cast<GifByteType>(red(palette_[i])),
                    static_cast<GifByteType>(green(palette_[i])),
                    static_cast<GifByteType>(blue(palette_[i]))};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    if (map == nullptr) {
      return words_("内存不足");
    }
    // Setting the version flag to true asks for GIF89, which the graphic control and application
    // extensions need.
    EGifSetGifVersion(gif_, true);
    const int put = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map);
    GifFreeMapObject(map);
    if (put == GIF_ERROR) {
      return words_("GIF 库出错：%1", {GifErrorString(gif_->Error)});
    }
    if (!once_) {
      // The browsers' loop: NETSCAPE2.0, sub-block 1, repeat count 0 (ever).
      static const GifByteType kName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
      // The sub-block's id is 1, followed by the repeat count in two little-endian bytes.
      static const GifByteType kForever[] = {1, 0, 0};
      if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
          EGifPutExtensionBlock(gif_, sizeof kName, kName) == GIF_ERROR ||
          EGifPutExtensionBlock(gif_, sizeof kForever, kForever) == GIF_ERROR ||
          EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        return words_("GIF 库出错：%1", {GifErrorString(gif_->Error)});
      }
    }
    // Palette indices never reach 255, so against a shown_ of all kUnchanged every pixel of the
    // first frame counts as changed, and its rectangle is the whole picture.
    shown_.assign(pixels, kUnchanged);
  }
  next_.resize(pixels);
  std::int32_t left = width_;
  std::int32_t right = -1;
  std::int32_t top = height_;
  std::int32_t bottom = -1;
  // Pen pixels come in runs of one colour, so the last colour looked up is remembered. lastDrawn
  // starts at 0, which never matches, because only nonzero drawn values get here.
  std::uint32_t lastDrawn = 0;
  std::uint8_t lastIndex = 0;
  for (std::int32_t y = 0; y < height_; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (std::int32_t x = 0; x < width_; ++x) {
      const std::size_t i = row + static_cast<std::size_t>(x);
      const std::uint32_t drawn = frame.drawn[i];
      std::uint8_t index = groundIndices_[i];
      if (drawn != 0) {
        if (drawn != lastDrawn) {
          lastDrawn = drawn;
          lastIndex = indexOfDrawn(drawn & 0xFFFFFFU);
        }
        index = lastIndex;
      }
      next_[i] = index;
      if (index != shown_[i]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // right stays -1 only when no pixel changed; returning early leaves the pending frame open, so
  // its delay runs on to a later start.
  if (right < 0) {
    return {};  // nothing changed: the frame before lasts longer
  }
  if (havePending_) {
    if (std::string problem = writePending(frame.start); !problem.empty()) {
      return problem;
    }
  }
  pendingRect_ = {left, top, right - left + 1, bottom - top + 1};
  pendingPixels_.clear();
  for (std::int32_t y = top; y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (std::int32_t x = left; x <= right; ++x) {
      const std::size_t i = row + static_cast<std::size_t>(x);
      // Inside the rectangle, later frames mark each pixel that equals what is already shown as
      // transparent; the first frame keeps every index because nothing lies beneath it.
      pendingPixels_.push_back(!first && next_[i] == shown_[i] ? kUnchanged : next_[i]);
    }
  }
  pendingStart_ = frame.start;
  havePending_ = true;
  // shown_ now holds this frame, and the next add overwrites all of next_.
  std::swap(shown_, next_);
  return {};
}

std::string GifEncoder::writePending(std::int64_t end) {
  GraphicsControlBlock control{};
  // Nothing is disposed, so the transparent pixels of the next frame let this one show through.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  // The delay is at least 1 cs, so no frame has zero length, and at most what GIF's 16-bit field
  // holds.
  control.DelayTime = static_cast<int>(
      std::clamp<std::int64_t>(centiseconds(end) - centiseconds(pendingStart_), 1, 65535));
  control.TransparentColor = kUnchanged;
  GifByteType extension[4];
  const std::size_t size = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif_, pendingRect_.left, pendingRect_.top, pendingRect_.width,
                       pendingRect_.height, false, nullptr) == GIF_ERROR) {
    return words_("GIF 库出错：%1", {GifErrorString(gif_->Error)});
  }
  for (std::int32_t y = 0; y < pendingRect_.height; ++y) {
    GifPixelType* line = pendingPixels_.data() +
                         static_cast<std::size_t>(y) * static_cast<std::size_t>(pendingRect_.width);
    if (EGifPutLine(gif_, line, pendingRect_.width) == GIF_ERROR) {
      return words_("GIF 库出错：%1", {GifErrorString(gif_->Error)});
    }
  }
  havePending_ = false;
  return {};
}

// The last pending frame lasts until end; gif_ is then set to null so the destructor leaves the
// handle alone.
std::string GifEncoder::finish(std::int64_t end, std::string& bytes) {
  if (havePending_) {
    if (std::string problem = writePending(end); !problem.empty()) {
      return problem;
    }
  }
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR) {
    return words_("GIF 库出错：%1", {GifErrorString(error)});
  }
  // bytes_ is moved out, so the file is handed over only once.
  bytes = std::move(bytes_);
  return {};
}

}  // namespace handdraw
