// The tester keeps its screen texts one byte per screen cell, with the frame
// characters as the bytes of the PC's code page 437. A Linux terminal speaks
// UTF-8, so bytes above 0x7F are turned into their Unicode characters on the
// way out.
#pragma once

#include <string>
#include <string_view>

namespace orvalis::linktest {

// Frame bytes of code page 437 used by the tester's windows.
inline constexpr char kFrameTopLeft = '\xC9';      // ╔
inline constexpr char kFrameTopRight = '\xBB';     // ╗
inline constexpr char kFrameBottomLeft = '\xC8';   // ╚
inline constexpr char kFrameBottomRight = '\xBC';  // ╝
inline constexpr char kFrameDoubleH = '\xCD';      // ═
inline constexpr char kFrameDoubleV = '\xBA';      // ║
inline constexpr char kFrameSingleH = '\xC4';      // ─
inline constexpr char kFrameSingleV = '\xB3';      // │
inline constexpr char kFrameTeeLeft = '\xC7';      // ╟
inline constexpr char kFrameTeeRight = '\xB6';     // ╢
inline constexpr char kFrameTeeDown = '\xD1';      // ╤
inline constexpr char kFrameSingleTeeDown = '\xC2';  // ┬
inline constexpr char kFrameSingleTeeUp = '\xC1';    // ┴
inline constexpr char kFrameTeeUp = '\xCF';        // ╧

// UTF-8 form of a text held in code page 437.
std::string cp437ToUtf8(std::string_view text);

}  // namespace orvalis::linktest
