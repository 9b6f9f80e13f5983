// Build-time tool: writes the PNG images stored in the application icon file
// as <n>x<n>.png files, byte for byte, for the installed icon theme. Fails
// when one of the wanted sizes is not in the file.
//
//   iconsplit <icon.ico> <output-dir> <size>...

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

uint32_t le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The PNG images of the file by their square size; an image of another shape
// or stored as a bitmap is left out. Empty when the file is not an icon file.
std::map<uint32_t, std::vector<uint8_t>> png_images(const std::vector<uint8_t>& ico) {
  std::map<uint32_t, std::vector<uint8_t>> images;
  if (ico.size() < 6 || le16(&ico[0]) != 0 || le16(&ico[2]) != 1) return images;
  const uint32_t count = le16(&ico[4]);
  if (ico.size() < 6 + 16 * size_t(count)) return images;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = &ico[6 + 16 * i];
    const uint32_t size = le32(entry + 8);
    const uint32_t offset = le32(entry + 12);
    // Signature, then the IHDR chunk: length, type, width, height.
    if (offset > ico.size() || size > ico.size() - offset || size < 24) continue;
    const uint8_t* png = &ico[offset];
    if (std::memcmp(png, kPngSignature, 8) != 0 || std::memcmp(png + 12, "IHDR", 4) != 0) continue;
    const uint32_t width = be32(png + 16);
    if (width != be32(png + 20)) continue;
    images[width].assign(png, png + size);
  }
  return images;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: iconsplit <icon.ico> <output-dir> <size>...\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> ico{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
  const auto images = png_images(ico);
  for (int i = 3; i < argc; ++i) {
    const uint32_t size = uint32_t(std::strtoul(argv[i], nullptr, 10));
    const auto found = images.find(size);
    if (found == images.end()) {
      std::cerr << "iconsplit: " << argv[1] << " holds no " << argv[i] << " px PNG image\n";
      return 1;
    }
    const std::string name =
        std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(found->second.data()),
              std::streamsize(found->second.size()));
    if (!out) {
      std::cerr << "iconsplit: cannot write " << name << "\n";
      return 1;
    }
  }
  return 0;
}
