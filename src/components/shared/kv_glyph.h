#pragma once
// Code points of the till's own icon set (drawn by Utils::cashFontIcon from assets/icons/).
// The E/EE range are the glyphs the screens name; the F1 range are the plain pictograms that the
// shared controls use for check, add, remove, close and paging.
namespace KvGlyph {
constexpr unsigned point = 0xE62C;
constexpr unsigned backspace = 0xE61F;
constexpr unsigned download = 0xE713;
constexpr unsigned close = 0xE715;
constexpr unsigned clock = 0xE6CE;
constexpr unsigned networkOn = 0xE752;
constexpr unsigned networkOff = 0xE753;
constexpr unsigned eyeShown = 0xE73B;
constexpr unsigned eyeHidden = 0xE73C;
constexpr unsigned minimise = 0xE780;
constexpr unsigned mobile = 0xE781;
constexpr unsigned lock = 0xE782;
constexpr unsigned logFile = 0xE783;
constexpr unsigned online = 0xE784;
constexpr unsigned offline = 0xE785;
constexpr unsigned check = 0xF100;
constexpr unsigned addOutlined = 0xF101;
constexpr unsigned removeOutlined = 0xF102;
constexpr unsigned clear = 0xF103;
constexpr unsigned firstPage = 0xF104;
constexpr unsigned chevronLeft = 0xF105;
constexpr unsigned chevronRight = 0xF106;
constexpr unsigned lastPage = 0xF107;
constexpr unsigned chevronDown = 0xF108;
constexpr unsigned refund = 0xF109;
constexpr unsigned hurry = 0xF10A;
constexpr unsigned moveAcross = 0xF10B;
constexpr unsigned gift = 0xF10C;
constexpr unsigned printer = 0xE6EE;
} // namespace KvGlyph
