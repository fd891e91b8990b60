#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/private/UIFontConfiguration.h"

namespace {

struct NamedFont {
    const char* name;
    // The family of the face that answers to the name: the named face itself where it is free,
    // otherwise a free face of the same character.
    const char* family;
};

// The text editor's font list, in the order its font panel shows it.
const NamedFont kFontList[] = {
    {"Helvetica Neue", "TeX Gyre Heros"},
    {"CharmingStrangulation", "Creepster"},
    {"Mont-HeavyDEMO", "Montserrat Black"},
    {"Shedaytia", "Great Vibes"},
    {"Sunshine", "Sacramento"},
    {"Undella", "Allura"},
    {"Rubik-Bold", "Rubik"},
    {"WatermelonScriptDemo", "Pacifico"},
    {"BudmoJiggler-Regular", "Chewy"},
    {"HemondalisaRegular", "Parisienne"},
    {"KURTISBLOW", "Knewave"},
    {"SunsetBoulevard", "Yellowtail"},
    {"yorkwhiteletter", "Lobster"},
    {"Amandita", "Dancing Script"},
    {"BlessedScript", "Alex Brush"},
    {"Boulevard", "Pinyon Script"},
    {"HeadlinerNo.45", "Anton"},
    {"JMHEspinosa-Bold", "Grenze Gotisch ExtraBold"},
    {"JMHEspinosaOrnaments-Regular", "UnifrakturMaguntia"},
    {"JMHEspinosa-Regular", "Grenze Gotisch"},
    {"LOUDANDCLEARPERSONALUSE", "Luckiest Guy"},
    {"PlaneCrash", "Rubik Dirt"},
    {"SmileandWave", "Gochi Hand"},
    {"WhiteOnBlack", "Wallpoet"},
    {"Bigdey-Demo", "Kaushan Script"},
    {"BlackRotiesRegular", "Mr Dafoe"},
    {"ClasicalderibbonRegular", "Monoton"},
    {"HangingLetters", "Fredericka the Great"},
    {"GiddyupStd", "Rye"},
    {"GrandHotel-Regular", "Grand Hotel"},
    {"KodinahDiaryRegular", "Indie Flower"},
    {"Sandwich", "Sniglet"},
    {"APompadourDisplaySample", "Abril Fatface"},
    {"ActionManShaded-Italic", "Bangers"},
    {"ActionManShaded", "Bungee Shade"},
    {"AlfaSlabOne-Regular", "Alfa Slab One"},
    {"Algerian", "Cinzel Decorative"},
    {"AlpacaScarlettDemo", "Damion"},
    {"AlpacaSolidify", "Titan One"},
    {"AlphaEcho", "Audiowide"},
    {"Alstoria-Regular", "Playfair Display"},
    {"AmericanCaptain", "Teko SemiBold"},
    {"AzonixRegular", "Michroma"},
    {"Bauhaus93", "Righteous"},
    {"BebasNeueBold", "Bebas Neue"},
    {"BebasNeue-Regular", "Bebas Neue"},
    {"Blackout-Midnight", "Dela Gothic One"},
    {"CallOfOpsDuty", "Black Ops One"},
    {"Catamaran-Regular", "Catamaran"},
    {"CharlieZonk", "Comic Neue"},
    {"CiclopeBlack-Black", "Bowlby One"},
    {"CocoBikeR", "Racing Sans One"},
    {"DunkinSans-BoldItalic", "Nunito Black"},
    {"DunkinSans-Bold", "Nunito Black"},
    {"DunkinSans-Italic", "Nunito"},
    {"DunkinSans", "Nunito"},
    {"EarthOrbiterSuper-Italic", "Quantico"},
    {"ElephantGunAcademy", "Graduate"},
    {"ElephantGunAcademyItalic", "Fugaz One"},
    {"FascinateInline-Regular", "Fascinate Inline"},
    {"FastHand", "Permanent Marker"},
    {"FranchiseFilled-Regular", "Oswald"},
    {"HarlowSolid", "Playball"},
    {"Limelight-Regular", "Limelight"},
    {"moonbeam-Regular", "Shadows Into Light"},
    {"NexaSlabBoldFREE", "Arvo"},
    {"NovaSOLID-SOLID", "Nova Square"},
    {"QuantumRegular", "Orbitron"},
};

// Names the other screens give their labels.
const NamedFont kScreenFonts[] = {
    {"Rubik-Bold", "Rubik"},
    {"Helvetica Neue", "TeX Gyre Heros"},
    {"HelveticaNeue-Bold", "TeX Gyre Heros"},
};

// Whether a face of the family comes from the program's own fonts folder, so that the name
// resolves alike on every machine rather than through whatever the desktop happens to have.
bool familyShipsWithTheProgram(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* faces = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    bool shipped = false;
    const std::string folder = UIFontResourcesDirectory() + "/";
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        shipped = shipped || std::string(reinterpret_cast<const char*>(file)).starts_with(folder);
    }
    if (faces) FcFontSetDestroy(faces);
    return shipped;
}

void expectResolvesToItsShippedFace(const NamedFont& entry) {
    SCOPED_TRACE(entry.name);
    const auto font = UIFont::fontWithName(entry.name, 30);
    ASSERT_NE(font, nullptr) << "no face answers to the name";
    EXPECT_EQ(font->fontName(), entry.name);
    EXPECT_EQ(font->familyName(), entry.family);
    EXPECT_EQ(font->pointSize(), 30);
    EXPECT_TRUE(familyShipsWithTheProgram(entry.family));
}

TEST(ShippedFonts, EveryNameOfTheFontListResolvesToItsIntendedFace) {
    ASSERT_EQ(std::size(kFontList), 68u);
    for (const auto& entry : kFontList) expectResolvesToItsShippedFace(entry);
}

TEST(ShippedFonts, TheScreensOwnFontNamesResolveToTheirIntendedFaces) {
    for (const auto& entry : kScreenFonts) expectResolvesToItsShippedFace(entry);
}

// The coverage of each pixel of one word drawn in black at 30 points, as the font panel's cells draw it.
std::vector<uint8_t> coverageOfWord(const UIFontPtr& font) {
    constexpr size_t width = 360, height = 60;
    auto context = CGBitmapContextCreate(width, height, false);
    if (font) TextLayout("Clarity", font, UIColor::blackColor()).drawInRect(context, CGRectMake(10, 5, 340, 50));
    const auto image = CGBitmapContextCreateImage(context);
    std::vector<uint8_t> coverage;
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) coverage.push_back(image->pixel(x, y)[3]);
    }
    return coverage;
}

// Two drawings look different when a clear number of pixels differ clearly, not merely by the
// shading of an edge.
bool visiblyDifferent(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += std::abs(a[i] - b[i]) > 64;
    return differing >= 100;
}

TEST(ShippedFonts, TheFontListDrawsTheSameWordInVisiblyDifferentFaces) {
    const auto blank = coverageOfWord(nullptr);
    // A face that lacked the word's letters would have them drawn by the fallback face instead.
    const auto fallback = coverageOfWord(UIFont::fontWithName("DejaVu Sans", 30));
    std::vector<std::vector<uint8_t>> distinct;
    for (const auto& entry : kFontList) {
        SCOPED_TRACE(entry.name);
        const auto font = UIFont::fontWithName(entry.name, 30);
        ASSERT_NE(font, nullptr);
        const auto coverage = coverageOfWord(font);
        EXPECT_TRUE(visiblyDifferent(coverage, blank));
        EXPECT_TRUE(visiblyDifferent(coverage, fallback));
        const bool alikeAnEarlierOne = std::ranges::any_of(
            distinct, [&](const auto& earlier) { return !visiblyDifferent(coverage, earlier); });
        if (!alikeAnEarlierOne) distinct.push_back(coverage);
    }
    EXPECT_GE(distinct.size(), 60u);
}

}  // namespace
