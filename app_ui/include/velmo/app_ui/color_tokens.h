#pragma once

// The seventy colour tokens: X(name, light, dark), in their fixed order. Light is
// the light palette, dark the charcoal (neutral) dark palette, both with the
// terracotta accent; values are ARGB.
#define VELMO_APP_COLOR_TOKENS(X) \
  X(surfaceCanvas, 0xFFFDFCFBu, 0xFF181817u) \
  X(surfaceBase, 0xFFFAFAF8u, 0xFF1C1C1Au) \
  X(surfaceRaised, 0xFFFFFFFFu, 0xFF282825u) \
  X(surfaceFloating, 0xFFFEFEFEu, 0xFF30302Du) \
  X(surfaceSunken, 0xFFF6F6F3u, 0xFF21211Eu) \
  X(surfaceHover, 0xFFF8F8F6u, 0xFF222220u) \
  X(surfaceActive, 0xFFF4F4F1u, 0xFF2A2A27u) \
  X(surfaceWatermark, 0xFFEFEEECu, 0xFF1E1E1Cu) \
  X(surfaceInverse, 0xFF141413u, 0xFF2E2E2Bu) \
  X(sidebarCanvas, 0xFFF8F8F6u, 0xFF141413u) \
  X(sidebarSunken, 0xFFF3F3F0u, 0xFF181817u) \
  X(sidebarHover, 0xFFF6F5F3u, 0xFF191918u) \
  X(sidebarActive, 0xFFF2F1EEu, 0xFF1F1F1Du) \
  X(textPrimary, 0xFF3C392Bu, 0xFFEDEDEAu) \
  X(textSecondary, 0xFF5E5D58u, 0xFFB9B8B1u) \
  X(textTertiary, 0xFF6D6D69u, 0xFF999993u) \
  X(textFaint, 0xFFDDDDD9u, 0xFF4A4944u) \
  X(textDisabled, 0xFFD4D4CFu, 0xFF54534Eu) \
  X(textOnAccent, 0xFFFFFFFFu, 0xFFFFFFFFu) \
  X(textInverse, 0xFFD7D7D7u, 0xFFD4D4CFu) \
  X(borderSubtle, 0xFFDDDDD9u, 0xFF2E2E2Au) \
  X(borderDefault, 0xFFD4D4CFu, 0xFF3D3C37u) \
  X(borderStrong, 0xFF868682u, 0xFF76756Fu) \
  X(borderFocus, 0xFFB69A68u, 0xFFDEC288u) \
  X(borderFaint, 0xFFDDDDD9u, 0xFF252523u) \
  X(accentPrimary, 0xFFAE5132u, 0xFFDE7451u) \
  X(accentHover, 0xFF8D462Eu, 0xFFE88767u) \
  X(accentActive, 0xFF793B26u, 0xFFD06846u) \
  X(accentSubtle, 0xFFF6F6F3u, 0xFF21211Eu) \
  X(inverseFill, 0xFF222526u, 0xFFECECE8u) \
  X(inverseFillHover, 0xFF383A3Bu, 0xFFF5F5F1u) \
  X(inverseFillActive, 0xFF1B1E1Fu, 0xFFDAD9D4u) \
  X(inverseFillMuted, 0xFFE0E0DFu, 0xFF32322Eu) \
  X(success, 0xFF418E47u, 0xFF58A55Eu) \
  X(successSubtle, 0xFFE3F4E2u, 0xFF152618u) \
  X(warning, 0xFFC58E00u, 0xFFDCA52Cu) \
  X(warningSubtle, 0xFFFBF1DCu, 0xFF2A2111u) \
  X(danger, 0xFFD32F2Fu, 0xFFF4706Eu) \
  X(dangerSubtle, 0xFFFFE7E4u, 0xFF2D1616u) \
  X(info, 0xFF3D7AB5u, 0xFF5897D0u) \
  X(infoSubtle, 0xFFE6F0F8u, 0xFF15222Eu) \
  X(toneAmber, 0xFF9D6C26u, 0xFFD89F43u) \
  X(toneBlue, 0xFF4D799Eu, 0xFF669EC4u) \
  X(toneGreen, 0xFF4C775Bu, 0xFF68A67Bu) \
  X(tonePurple, 0xFF7F6998u, 0xFFA48EC0u) \
  X(toneRed, 0xFFA55D58u, 0xFFD6756Fu) \
  X(toneIndigo, 0xFF6A6899u, 0xFF8B89C2u) \
  X(toneMoss, 0xFF557255u, 0xFF729B72u) \
  X(menuLightSurface, 0xFFFFFFFFu, 0xFFFFFFFFu) \
  X(menuLightSunken, 0xFFF6F6F3u, 0xFFF6F6F3u) \
  X(menuLightBase, 0xFFFAFAF8u, 0xFFFAFAF8u) \
  X(menuLightHover, 0xFFF8F8F6u, 0xFFF8F8F6u) \
  X(menuLightFill, 0xFFF3F3F0u, 0xFFF3F3F0u) \
  X(menuLightActive, 0xFFF4F4F1u, 0xFFF4F4F1u) \
  X(menuLightBorder, 0xFFDDDDD9u, 0xFFDDDDD9u) \
  X(menuLightTextPrimary, 0xFF3C392Bu, 0xFF3C392Bu) \
  X(menuLightTextSecondary, 0xFF6D6C66u, 0xFF6D6C66u) \
  X(menuLightTextTertiary, 0xFF868682u, 0xFF868682u) \
  X(menuLightTextDisabled, 0xFFD4D4CFu, 0xFFD4D4CFu) \
  X(menuDarkSurface, 0xFF141413u, 0xFF161615u) \
  X(menuDarkSunken, 0x0AFFFFFFu, 0x0AFFFFFFu) \
  X(menuDarkBase, 0x0FFFFFFFu, 0x0FFFFFFFu) \
  X(menuDarkHover, 0x12FFFFFFu, 0x12FFFFFFu) \
  X(menuDarkFill, 0x14FFFFFFu, 0x14FFFFFFu) \
  X(menuDarkActive, 0x1AFFFFFFu, 0x1AFFFFFFu) \
  X(menuDarkBorder, 0xFF373734u, 0xFF343430u) \
  X(menuDarkTextPrimary, 0xFFF5F5F1u, 0xFFEDEDEAu) \
  X(menuDarkTextSecondary, 0xFFC5C4C0u, 0xFFA6A59Eu) \
  X(menuDarkTextTertiary, 0x8CC5C4C0u, 0x8CA6A59Eu) \
  X(menuDarkTextDisabled, 0x80C5C4C0u, 0x80A6A59Eu)
