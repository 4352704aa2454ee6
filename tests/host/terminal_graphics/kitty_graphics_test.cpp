#include "host/terminal_graphics/kitty_graphics.h"

#include <gtest/gtest.h>

#include <random>

#include "support/terminal_graphics_decode.h"

namespace {

using graphics_test::Base64Decoded;
using graphics_test::Inflated;
using graphics_test::KittyCommands;

std::vector<unsigned char> Noise(std::size_t size) {
  std::mt19937 random(7);
  std::vector<unsigned char> bytes(size);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

std::vector<unsigned char> Flat(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 0xAA;  // VGA red
  return rgb;
}

TEST(KittyImage, ThePixelsInChunksUnderTheTextLayerNeverAnswered) {
  // Noise does not compress: many chunks.
  const std::vector<unsigned char> rgb = Noise(720 * 384 * 3);
  std::string out;
  terminal_graphics::AppendKittyImage(rgb, 720, 384, out);
  std::string rest;
  const auto commands = KittyCommands(out, &rest);
  EXPECT_EQ(rest, "");
  ASSERT_GT(commands.size(), 2u);
  const auto& first = commands.front().keys;
  EXPECT_EQ(first.at("a"), "T");
  EXPECT_EQ(first.at("q"), "2");   // no answer ever: it would arrive as keys
  EXPECT_EQ(first.at("f"), "24");
  EXPECT_EQ(first.at("o"), "z");
  EXPECT_EQ(first.at("s"), "720");
  EXPECT_EQ(first.at("v"), "384");
  EXPECT_EQ(first.at("i"), "1");
  EXPECT_EQ(first.at("C"), "1");   // the cursor stays
  EXPECT_EQ(first.at("z"), "-1");  // below the text
  std::string payload;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(commands[i].payload.size(), 4096u);
    EXPECT_EQ(commands[i].keys.at("m"), i + 1 < commands.size() ? "1" : "0");
    // After the first, the protocol allows only m (and q).
    if (i > 0) {
      EXPECT_EQ(commands[i].keys.size(), 1u);
    }
    payload += commands[i].payload;
  }
  EXPECT_EQ(Inflated(Base64Decoded(payload), rgb.size()), rgb);
}

TEST(KittyEdit, OneChunkACommandInStripsThatTileTheRectangle) {
  // kitty 0.26 shows an edit sent in several chunks as a new image.
  for (const auto& [width, height, noise] : {std::tuple{9, 16, false}, std::tuple{720, 96, false},
                                             std::tuple{270, 80, true}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const std::vector<unsigned char> rgb = noise ? Noise(std::size_t(width) * height * 3) : Flat(width, height);
    std::string out;
    terminal_graphics::AppendKittyEdit(rgb, width, height, 45, 32, out);
    const auto commands = KittyCommands(out);
    ASSERT_FALSE(commands.empty());
    if (!noise) {
      EXPECT_EQ(commands.size(), 1u);
    }
    int nextY = 32;
    std::vector<unsigned char> pixels;
    for (const auto& command : commands) {
      EXPECT_EQ(command.keys.at("a"), "f");
      EXPECT_EQ(command.keys.at("r"), "1");  // the image's own pixels
      EXPECT_EQ(command.keys.at("i"), "1");
      EXPECT_EQ(command.keys.at("q"), "2");
      EXPECT_EQ(command.keys.at("m"), "0");
      EXPECT_LE(command.payload.size(), 4096u);
      EXPECT_EQ(command.keys.at("x"), "45");
      EXPECT_EQ(command.keys.at("s"), std::to_string(width));
      EXPECT_EQ(command.keys.at("y"), std::to_string(nextY));
      const int rows = std::stoi(command.keys.at("v"));
      nextY += rows;
      const auto strip = Inflated(Base64Decoded(command.payload), std::size_t(width) * rows * 3);
      ASSERT_FALSE(strip.empty());
      pixels.insert(pixels.end(), strip.begin(), strip.end());
    }
    EXPECT_EQ(nextY, 32 + height);
    EXPECT_EQ(pixels, rgb);
  }
}

TEST(KittyDelete, TheImageAndItsPixels) {
  std::string out;
  terminal_graphics::AppendKittyDelete(out);
  const auto commands = KittyCommands(out);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].keys, (std::map<std::string, std::string>{{"a", "d"}, {"d", "I"}, {"q", "2"}, {"i", "1"}}));
}

}  // namespace
