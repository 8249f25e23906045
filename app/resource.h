#pragma once

// Resource and control numbers of the program.

inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDS_ABOUTBOX = 101;
inline constexpr unsigned IDD_TAVEL_DIALOG = 102;
inline constexpr unsigned IDR_MAINFRAME = 128;

inline constexpr int IDC_DICE = 1000;
inline constexpr int IDC_TEXT = 1002;

// The About item of the system menu. System commands of the program's own
// must lie below 0xF000; the window system uses the low four bits.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
