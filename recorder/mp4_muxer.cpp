#include "recorder/mp4_muxer.hpp"

#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace handdraw {

namespace {

void u8(std::string& to, std::uint32_t v) { to.push_back(static_cast<char>(v & 0xFFU)); }
void u16(std::string& to, std::uint32_t v) {
  u8(to, v >> 8U);
  u8(to, v);
}
void u32(std::string& to, std::uint32_t v) {
  u16(to, v >> 16U);
  u16(to, v);
}
void zeros(std::string& to, std::size_t n) { to.append(n, '\0'); }

// A box: its size, its type, and what it holds.
std::string box(std::string_view type, std::string_view body) {
  std::string out;
  u32(out, static_cast<std::uint32_t>(8 + body.size()));
  out.append(type);
  out.append(body);
  return out;
}
std::string boxes(std::string_view type, std::initializer_list<std::string> children) {
  std::string body;
  for (const std::string& child : children) {
    body += child;
  }
  return box(type, body);
}
// A full box: a version and flags before its body.
std::string fullBox(std::string_view type, std::uint32_t versionAndFlags, std::string_view body) {
  std::string out;
  u32(out, versionAndFlags);
  out.append(body);
  return box(type, out);
}

// The identity transform of a track or movie.
void unityMatrix(std::string& to) {
  for (const std::uint32_t v : {0x00010000U, 0U, 0U, 0U, 0x00010000U, 0U, 0U, 0U, 0x40000000U}) {
    u32(to, v);
  }
}

}  // namespace

void Mp4Muxer::addSample(std::string_view annexB, std::uint32_t start) {
  std::string sample;
  bool key = false;
  // NAL units, each after a start code of three or four bytes.
  std::size_t at = annexB.find(std::string_view("\0\0\1", 3));
  while (at != std::string_view::npos) {
    const std::size_t begin = at + 3;
    std::size_t end = annexB.find(std::string_view("\0\0\1", 3), begin);
    const std::size_t next = end;
    if (end == std::string_view::npos) {
      end = annexB.size();
    }
    // A unit never ends in a zero byte: zeros before the next start code
    // are that code's fourth byte, or trailing zeros the stream may carry.
    while (end > begin && annexB[end - 1] == '\0') {
      --end;
    }
    const std::string_view nal = annexB.substr(begin, end - begin);
    if (!nal.empty()) {
      const unsigned type = static_cast<unsigned char>(nal[0]) & 0x1FU;
      if (type == 7) {
        if (sps_.empty()) {
          sps_ = nal;
        }
      } else if (type == 8) {
        if (pps_.empty()) {
          pps_ = nal;
        }
      } else {
        key = key || type == 5;
        u32(sample, static_cast<std::uint32_t>(nal.size()));
        sample.append(nal);
      }
    }
    at = next;
  }
  // Parameter sets alone are no picture: the configuration has them, and
  // the picture before shows on.
  if (sample.empty()) {
    return;
  }
  data_ += sample;
  sizes_.push_back(static_cast<std::uint32_t>(sample.size()));
  starts_.push_back(start);
  if (key) {
    keys_.push_back(static_cast<std::uint32_t>(sizes_.size()));
  }
}

std::string Mp4Muxer::movie(const std::vector<std::uint32_t>& durations,
                            std::uint32_t firstSampleAt) const {
  const std::uint64_t length =
      std::accumulate(durations.begin(), durations.end(), std::uint64_t{0});
  const auto inMs = static_cast<std::uint32_t>((length * 1000 + timescale_ / 2) / timescale_);
  const auto w = static_cast<std::uint32_t>(width_);
  const auto h = static_cast<std::uint32_t>(height_);

  std::string mvhd;
  u32(mvhd, 0);  // made
  u32(mvhd, 0);  // changed
  u32(mvhd, 1000);
  u32(mvhd, inMs);
  u32(mvhd, 0x00010000);  // rate 1.0
  u16(mvhd, 0x0100);      // volume 1.0
  zeros(mvhd, 10);
  unityMatrix(mvhd);
  zeros(mvhd, 24);
  u32(mvhd, 2);  // the next track's number

  std::string tkhd;
  u32(tkhd, 0);
  u32(tkhd, 0);
  u32(tkhd, 1);  // track 1
  u32(tkhd, 0);
  u32(tkhd, inMs);
  zeros(tkhd, 8);
  u16(tkhd, 0);  // layer
  u16(tkhd, 0);  // alternate group
  u16(tkhd, 0);  // volume: video has none
  u16(tkhd, 0);
  unityMatrix(tkhd);
  u32(tkhd, w << 16U);
  u32(tkhd, h << 16U);

  std::string mdhd;
  u32(mdhd, 0);
  u32(mdhd, 0);
  u32(mdhd, timescale_);
  u32(mdhd, static_cast<std::uint32_t>(length));
  u16(mdhd, 0x55C4);  // language: undetermined
  u16(mdhd, 0);

  std::string hdlr;
  u32(hdlr, 0);
  hdlr += "vide";
  zeros(hdlr, 12);
  hdlr += std::string_view("VideoHandler\0", 13);

  std::string vmhd;
  zeros(vmhd, 8);  // graphics mode copy, no colour

  std::string dref;
  u32(dref, 1);
  dref += fullBox("url ", 1, "");  // the samples are in this file

  std::string avcC;
  u8(avcC, 1);
  avcC.append(sps_.substr(1, 3));  // profile, its constraints, level
  u8(avcC, 0xFF);                  // lengths of 4 bytes
  u8(avcC, 0xE1);                  // one sequence parameter set
  u16(avcC, static_cast<std::uint32_t>(sps_.size()));
  avcC += sps_;
  u8(avcC, 1);  // one picture parameter set
  u16(avcC, static_cast<std::uint32_t>(pps_.size()));
  avcC += pps_;

  std::string avc1;
  zeros(avc1, 6);
  u16(avc1, 1);  // data reference 1
  zeros(avc1, 16);
  u16(avc1, w);
  u16(avc1, h);
  u32(avc1, 0x00480000);  // 72 dpi
  u32(avc1, 0x00480000);
  u32(avc1, 0);
  u16(avc1, 1);  // one picture a sample
  zeros(avc1, 32);
  u16(avc1, 0x0018);  // colour, no alpha
  u16(avc1, 0xFFFF);
  avc1 += box("avcC", avcC);

  std::string stsd;
  u32(stsd, 1);
  stsd += box("avc1", avc1);

  // Durations as runs.
  std::string stts;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  for (const std::uint32_t d : durations) {
    if (!runs.empty() && runs.back().second == d) {
      ++runs.back().first;
    } else {
      runs.emplace_back(1, d);
    }
  }
  u32(stts, static_cast<std::uint32_t>(runs.size()));
  for (const auto& [count, d] : runs) {
    u32(stts, count);
    u32(stts, d);
  }

  std::string stss;
  u32(stss, static_cast<std::uint32_t>(keys_.size()));
  for (const std::uint32_t k : keys_) {
    u32(stss, k);
  }

  // All samples in one chunk.
  std::string stsc;
  u32(stsc, 1);
  u32(stsc, 1);
  u32(stsc, static_cast<std::uint32_t>(sizes_.size()));
  u32(stsc, 1);

  std::string stsz;
  u32(stsz, 0);
  u32(stsz, static_cast<std::uint32_t>(sizes_.size()));
  for (const std::uint32_t s : sizes_) {
    u32(stsz, s);
  }

  std::string stco;
  u32(stco, 1);
  u32(stco, firstSampleAt);

  const std::string stbl =
      boxes("stbl", {fullBox("stsd", 0, stsd), fullBox("stts", 0, stts), fullBox("stss", 0, stss),
                     fullBox("stsc", 0, stsc), fullBox("stsz", 0, stsz), fullBox("stco", 0, stco)});
  const std::string minf =
      boxes("minf", {fullBox("vmhd", 1, vmhd), boxes("dinf", {fullBox("dref", 0, dref)}), stbl});
  const std::string mdia =
      boxes("mdia", {fullBox("mdhd", 0, mdhd), fullBox("hdlr", 0, hdlr), minf});
  const std::string trak = boxes("trak", {fullBox("tkhd", 3, tkhd), mdia});
  return boxes("moov", {fullBox("mvhd", 0, mvhd), trak});
}

std::string Mp4Muxer::file(std::uint32_t end) const {
  if (sizes_.empty() || sps_.size() < 4 || pps_.empty()) {
    return {};
  }
  // Each sample lasts until the next one starts; the last until the end.
  std::vector<std::uint32_t> durations;
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    durations.push_back((i + 1 < starts_.size() ? starts_[i + 1] : end) - starts_[i]);
  }
  std::string ftyp;
  ftyp += "isom";
  u32(ftyp, 0x200);
  ftyp += "isomiso2avc1mp41";
  const std::string head = box("ftyp", ftyp);
  // The index's size does not depend on where the samples start.
  const std::size_t indexSize = movie(durations, 0).size();
  std::string out =
      head + movie(durations, static_cast<std::uint32_t>(head.size() + indexSize + 8));
  u32(out, static_cast<std::uint32_t>(8 + data_.size()));
  out += "mdat";
  out += data_;
  return out;
}

}  // namespace handdraw
