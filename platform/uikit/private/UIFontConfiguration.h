#pragma once

#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

// The text machinery shared by fonts and text layout. Fonts come from the system's fontconfig
// set plus the faces that ship in resources/fonts, which are registered before the first lookup.

// The folder of the fonts that ship with the program, and of their name map.
std::string UIFontResourcesDirectory();

// Registers the shipped fonts with fontconfig; only the first call does anything.
void UIFontRegisterShippedFonts();

// The calling thread's font map (pango font maps are not thread-safe, so each thread gets its own).
PangoFontMap* UIFontSharedFontMap();

// A new pango context (the caller unrefs it) whose units are points: 72 dpi, unhinted metrics and
// unrounded glyph positions, so a text measures the same whatever scale it is later drawn at.
PangoContext* UIFontCreatePangoContext();
