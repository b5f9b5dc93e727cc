/*
 * Turns an image into a single-frame GIF with at most 256 palette entries. writeGif maps each
 * pixel to a palette index, builds header, colour table and image block in one byte array, and has
 * lzw compress the indices; lzw hands its codes to CodeWriter for packing. The file is opened only
 * once the whole picture is in memory, so an image with too many colours leaves an existing file
 * untouched.
 */
#include "GifWriter.h"

#include <QFile>

#include <unordered_map>
#include <vector>

namespace orvalis::picturegen {
namespace {

// Packs variable-width codes, least significant bit first, into 255-byte
// sub-blocks.
class CodeWriter {
 public:
  // Fewer than 8 bits stay behind between calls, so a 12-bit code fits the 32-bit store. Codes 4
  // and 1 at width 3 give 4 | 1 << 3 = 12, with 6 bits waiting.
  void write(int code, int width) {
    bits_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  QByteArray finish() {
    if (count_ > 0) bytes_.push_back(static_cast<char>(bits_ & 0xFF));
    QByteArray out;
    // 300 bytes become blocks of 255 and 45, each led by its length; the zero after them ends the
    // data.
    for (std::size_t i = 0; i < bytes_.size(); i += 255) {
      std::size_t n = std::min<std::size_t>(255, bytes_.size() - i);
      out.append(static_cast<char>(n));
      out.append(bytes_.data() + i, static_cast<qsizetype>(n));
    }
    out.append('\0');
    return out;
  }

 private:
  std::vector<char> bytes_;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

QByteArray lzw(const std::vector<int>& pixels, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  int codeSize = minCodeSize + 1;
  int maxCode = end;
  std::unordered_map<int, int> dictionary;  // prefix * 256 + pixel -> code
  CodeWriter out;
  out.write(clear, codeSize);
  int prefix = pixels.empty() ? 0 : pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    int key = prefix * 256 + pixels[i];
    // Pixels 1, 1, 1 with minCodeSize 2 give clear 4, then 1 (the pair becoming code 6), 6 and end
    // 5.
    auto found = dictionary.find(key);
    if (found != dictionary.end()) {
      prefix = found->second;
      continue;
    }
    out.write(prefix, codeSize);
    dictionary[key] = ++maxCode;
    if (maxCode >= (1 << codeSize)) ++codeSize;
    // GIF codes have at most 12 bits, so the dictionary starts afresh here, the clear code still
    // going out at the old width.
    if (maxCode == 4095) {
      out.write(clear, codeSize);
      dictionary.clear();
      codeSize = minCodeSize + 1;
      maxCode = end;
    }
    prefix = pixels[i];
  }
  out.write(prefix, codeSize);
  out.write(end, codeSize);
  return out.finish();
}

void put16(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

bool writeGif(const QImage& source, const QString& path) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  // Palette entry 0 is the transparent colour.
  std::vector<QRgb> palette{qRgb(255, 255, 255)};
  std::vector<int> pixels;
  pixels.reserve(static_cast<std::size_t>(image.width() * image.height()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QRgb px = image.pixel(x, y);
      if (qAlpha(px) < 128) {
        pixels.push_back(0);
        continue;
      }
      QRgb opaque = qRgb(qRed(px), qGreen(px), qBlue(px));
      // Starts at 1, so opaque white gets an entry apart from the transparent 0.
      std::size_t index = 1;
      while (index < palette.size() && palette[index] != opaque) ++index;
      if (index == palette.size()) {
        if (palette.size() == 256) return false;
        palette.push_back(opaque);
      }
      pixels.push_back(static_cast<int>(index));
    }
  }
  // Five entries give 3 bits, a table of 8 padded with black, and the flag byte 0xA2.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
  palette.resize(static_cast<std::size_t>(1) << bits, qRgb(0, 0, 0));

  QByteArray out("GIF89a");
  put16(out, image.width());
  put16(out, image.height());
  out.append(static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1)));  // global colour table
  out.append('\0');  // background colour index
  out.append('\0');  // pixel aspect ratio
  for (QRgb c : palette) {
    out.append(static_cast<char>(qRed(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qBlue(c)));
  }
  // Graphic control extension: colour 0 is transparent.
  out.append("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
  out.append('\x2C');
  put16(out, 0);
  put16(out, 0);
  put16(out, image.width());
  put16(out, image.height());
  out.append('\0');
  // The format takes no code size below 2, even for two colours.
  int minCodeSize = bits < 2 ? 2 : bits;
  out.append(static_cast<char>(minCodeSize));
  out.append(lzw(pixels, minCodeSize));
  out.append('\x3B');

  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(out) == out.size();
}

}  // namespace orvalis::picturegen
