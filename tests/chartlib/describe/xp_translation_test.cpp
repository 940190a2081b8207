// The French, Spanish, German and Italian tables and builders. Expected texts are written in UTF-8 and compared
// with the builders' Windows-1252 output after conversion, which also proves the bytes convert.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "chartlib/describe/xp_phrase.h"
#include "describe_fixture.h"

using namespace describe_fixture;

namespace {

constexpr UINT16 kBCNSHP = 1, kCATCAM = 11;

// Windows-1252 to UTF-8; the failure is the test's.
std::string Utf8(const std::string &cp1252) {
  iconv_t cd = iconv_open("UTF-8", "CP1252");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(cp1252.size() * 4 + 1, '\0');
  char *in = const_cast<char *>(cp1252.data()), *o = out.data();
  size_t inLeft = cp1252.size(), outLeft = out.size();
  const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  EXPECT_NE(r, static_cast<size_t>(-1)) << "not Windows-1252: " << cp1252;
  out.resize(out.size() - outLeft);
  return out;
}

std::string Build(SINT builder, const Desc &x) {
  char text[XP_TEXT_SIZE] = "stale";
  xp_GetPhraseBuilder(builder)(&x.d, text);
  return text;
}

constexpr auto Light = LightDesc;

Desc Topmark(std::vector<UCHAR> colours, int shape) {
  Desc x;
  x.Object(kTopmark);
  if (!colours.empty()) x.List(kCOLOUR, colours);
  if (shape) x.Enum(kTOPSHP, static_cast<UCHAR>(shape));
  return x;
}

const XP_LANGUAGE_TEXTS *const kTranslations[] = {&xp_FrenchTexts, &xp_SpanishTexts, &xp_GermanTexts,
                                                  &xp_ItalianTexts};

TEST(DescribeTranslations, TablesHaveTheEnglishShape) {
  struct Table {
    const char *what;
    SINT count;
    const char *(*get)(SINT);
  };
  const Table tables[] = {{"phrases", XP_PHRASE_COUNT, xp_GetLangString},
                          {"attribute names", XP_ATTRIBUTE_NAME_COUNT, xp_GetLangAttributeString},
                          {"system texts", XP_SYSTEM_TEXT_COUNT, xp_GetLangSystemTextResourcesString}};
  for (UINT language = 1; language <= 4; ++language) {
    // Translated rows are numbered from 1, in order, once each, inside their table.
    const XP_LANGUAGE_TEXTS &t = *kTranslations[language - 1];
    const std::pair<const XP_TABLE_ROW *, SINT> rows[] = {
        {t.phrases, t.phraseRows}, {t.attributeNames, t.attributeNameRows}, {t.systemTexts, t.systemTextRows}};
    for (size_t k = 0; k < 3; ++k) {
      for (SINT i = 0; i < rows[k].second; ++i) {
        EXPECT_GE(rows[k].first[i].row, i ? rows[k].first[i - 1].row + 1 : 1) << language << tables[k].what;
        EXPECT_LE(rows[k].first[i].row, tables[k].count) << language << tables[k].what;
      }
    }
    for (const Table &table : tables) {
      std::vector<std::string> english;
      xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
      for (SINT n = 0; n <= table.count + 1; ++n) english.push_back(table.get(n));
      xp_Init(language, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
      for (SINT n = 0; n <= table.count + 1; ++n) {
        const std::string text = table.get(n);
        // Empty where English is: outside the table, attribute codes 0 and 227, system text 1376.
        EXPECT_EQ(text.empty(), english[n].empty()) << language << " " << table.what << " " << n;
        Utf8(text);
      }
    }
  }
}

TEST(DescribeTranslations, UntranslatedRowsReadInEnglish) {
  for (UINT language = 0; language <= 4; ++language) {
    xp_Init(language, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
    EXPECT_STREQ(xp_GetLangString(1), ".");
    EXPECT_STREQ(xp_GetLangString(197), "Other Info");
    EXPECT_STREQ(xp_GetLangString(145), "bollard");  // a mooring facility no table translates
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1203), "Anchor Berth");  // class name of code 2
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1511), "Port Service Guide");
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1376), "");
  }
  xp_Init(XP_LANG_GERMAN, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
  EXPECT_STREQ(xp_GetLangAttributeString(65), "Category of special purpose mark");
  EXPECT_STREQ(xp_GetLangAttributeString(127), "Signal generation");
}

TEST(DescribeTranslations, TranslatedRows) {
  struct Case {
    UINT language;
    const char *(*get)(SINT);
    SINT n;
    const char *want;
  };
  const Case cases[] = {
      {1, xp_GetLangString, 2, "Caractéristiques abrégées:"},
      {1, xp_GetLangString, 143, "Duc d'Albe (équipement d'amarrage/de touage)"},
      {1, xp_GetLangAttributeString, 210, "Fermeture l’après-midi"},
      {1, xp_GetLangAttributeString, 215, "Parcours du fichier de l’image "},
      {1, xp_GetLangSystemTextResourcesString, 1, "ERREUR DANS LE TEXTE (FRANÇAIS)"},
      {1, xp_GetLangSystemTextResourcesString, 1504, "Dimanche"},
      {2, xp_GetLangString, 41, "rosa"},
      {2, xp_GetLangAttributeString, 8, "Tipo de fondeadero "},
      {2, xp_GetLangSystemTextResourcesString, 94, "Cartucho "},
      {2, xp_GetLangSystemTextResourcesString, 1377, "ILEGAL"},
      {3, xp_GetLangString, 12, "-"},
      {3, xp_GetLangString, 15, "-"},
      {3, xp_GetLangAttributeString, 227, "Staat "},
      {3, xp_GetLangSystemTextResourcesString, 1374, "Interessanter Punkt - Wrack "},
      {4, xp_GetLangString, 12, "-"},
      {4, xp_GetLangAttributeString, 216, "Offset dell’icona sull’asse x"},
      {4, xp_GetLangSystemTextResourcesString, 1365, "Zona di traffico "},
      {4, xp_GetLangSystemTextResourcesString, 1202, "Zona d'ancoraggio"},
  };
  for (const Case &c : cases) {
    xp_Init(c.language, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
    EXPECT_EQ(Utf8(c.get(c.n)), c.want) << c.language << " " << c.n;
  }
  // The apostrophe of the names is the single byte 0x92.
  xp_Init(XP_LANG_FRENCH, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
  EXPECT_NE(std::strchr(xp_GetLangAttributeString(210), '\x92'), nullptr);
}

TEST(DescribeTranslations, Builders) {
  struct Case {
    UINT language;
    SINT builder;
    Desc x;
    const char *want;
  };
  const Desc cardinalBuoy = Desc().Object(11);
  const Case cases[] = {
      // A green quick-flashing light with its period.
      {1, 4, Light({4}, 4, 2.5, 0), "un feu scintillant vert avec une période de 2.5 secondes"},
      {1, 4, Light({4}, 4, 12.25, 0), "un feu scintillant vert avec une période de 12.3 secondes"},
      {1, 4, Light({4}, 4, 4.0, 0), "un feu scintillant vert avec une période de 4 secondes"},
      {2, 4, Light({4}, 4, 2.5, 0), "una luz centelleante verde con periodo de 2.5 segundos"},
      {2, 4, Light({4}, 4, 12.25, 0), "una luz centelleante verde con periodo de 12.3 segundos"},
      {2, 4, Light({4}, 4, 4.0, 0), "una luz centelleante verde con periodo de 4 segundos"},
      {3, 4, Light({4}, 4, 2.5, 0), "grünem Schnelles Funkelfeuer mit dauerndem schnellen F. alle 2.5 Sekunden"},
      {3, 4, Light({4}, 4, 12.25, 0), "grünem Schnelles Funkelfeuer mit dauerndem schnellen F. alle 12.3 Sekunden"},
      {3, 4, Light({4}, 4, 4.0, 0), "grünem Schnelles Funkelfeuer mit dauerndem schnellen F. alle 4 Sekunden"},
      {4, 4, Light({4}, 4, 2.5, 0), "luce scintillante verde di periodo 2.5 secondi"},
      {4, 4, Light({4}, 4, 12.25, 0), "luce scintillante verde di periodo 12.3 secondi"},
      {4, 4, Light({4}, 4, 4.0, 0), "luce scintillante verde di periodo 4 secondi"},
      // Five colours of set B.
      {1, 6, Light({1, 2, 3, 4, 5}, 2, 0, 0), "un feu à éclats blanc-noir-rouge-vert-bleu"},
      {2, 6, Light({1, 2, 3, 4, 5}, 2, 0, 0), "una luz de destellos blanca-negra-roja-verde-azul"},
      {3, 6, Light({1, 2, 3, 4, 5}, 2, 0, 0), "weissem-schwarzem-rotem-grünem-blauem Blitzfeuer"},
      {4, 6, Light({1, 2, 3, 4, 5}, 2, 0, 0), "luce lampeggiante bianca-nera-rossa-verde-blu"},
      // Period and range with each language's connectives; a missing constituent leaves no blank of its own.
      {1, 3, Light({1, 3}, 2, 4, 12), "un feu à éclats blanc-rouge avec une période de 4 secondes et une portée de 12 milles"},
      {1, 3, Light({1}, 0, 0, 0), "un feu blanc avec une période de secondes et une portée de milles"},
      {2, 5, Light({3}, 8, 0, 7), "una luz de ocultación roja con alcance de 7 millas"},
      {3, 3, Light({1, 3}, 2, 4, 12), "weissem-rotem Blitzfeuer alle 4 Sekunden sichtbar auf 12 Meilen"},
      {3, 3, Light({1}, 0, 4, 12), "weissem  alle 4 Sekunden sichtbar auf 12 Meilen"},
      {4, 3, Light({1, 3}, 2, 4, 12), "luce lampeggiante bianca-rossa di periodo 4 secondi e portata 12 miglia"},
      {4, 5, Light({3}, 8, 0, 7), "luce intermittente rossa di portata 7 miglia"},
      // Fixed lights and lights without colours.
      {1, 7, Light({1}, 1, 0, 15), "un feu fixe blanc avec une portée de 15 milles"},
      {2, 8, Light({3, 1}, 1, 0, 0), "una luz fija roja-blanca"},
      {3, 7, Light({1}, 1, 0, 15), "weisses Festfeuer sichtbar auf 15 Meilen"},
      {4, 8, Light({3, 1}, 1, 0, 0), "luce fissa rossa-bianca"},
      {1, 17, Light({}, 12, 6, 0), "un feu à signe Morse avec une période de 6 secondes"},
      {3, 17, Light({}, 12, 6, 0), "Morsefeuer alle 6 Sekunden"},
      {3, 18, Light({}, 7, 0, 0), "Gleichtaktfeuer"},
      {4, 17, Light({}, 12, 6, 0), "luce a segnali Morse di periodo 6 secondi"},
      {2, 19, Light({}, 1, 0, 0), "una luz fija"},
      {1, 20, Light({}, 0, 0, 0), "un feu"},
      {3, 20, Light({}, 0, 0, 0), "Feuer"},
      {4, 20, Light({}, 0, 0, 0), "luce"},
      // Fog signals: category 8, none (builder 21).
      {1, 9, Desc().Object(kFogSignal).Enum(kCATFOG, 3), "un signal de brume à sirène"},
      {3, 9, Desc().Object(kFogSignal).Enum(kCATFOG, 3), "einer Sirene als Nebelsignal"},
      {4, 9, Desc().Object(kFogSignal).Enum(kCATFOG, 8), "segnale da nebbia afischio"},
      {2, 21, Desc().Object(kFogSignal), "tipo de señal de niebla"},
      // Cardinal buoys without category and name; with a direction.
      {1, 12, cardinalBuoy, "bouée cardinale"},
      {2, 12, cardinalBuoy, "boya cardinal"},
      {3, 12, cardinalBuoy, " KardinalBoje"},
      {4, 12, cardinalBuoy, "boa cardinale"},
      {1, 13, Desc().Object(5).Enum(kCATCAM, 3), "balise cardinale Sud"},
      {3, 13, Desc().Object(5).Enum(kCATCAM, 3), "Süd Kardinalbake"},
      // Buoys and beacons: kind and shape before the colours, or (German) after them.
      {1, 2, Desc().Object(5).List(kCOLOUR, {2, 6}).Enum(kBCNSHP, 3), "balise cardinale (forme: tourelle) noire-jaune"},
      {2, 2, Desc().Object(5).List(kCOLOUR, {2, 6}).Enum(kBCNSHP, 3), "baliza cardinal (forma: torre) negra-amarilla"},
      {3, 2, Desc().Object(5).List(kCOLOUR, {2, 6}).Enum(kBCNSHP, 3), "schwarze-gelbe Kardinalbake (Turmform)"},
      {4, 2, Desc().Object(5).List(kCOLOUR, {2, 6}).Enum(kBCNSHP, 3), "meda cardinale (con forma a dromo) nera-gialla"},
      // Topmarks: the shape glued on, the pinned quirks of the tables kept.
      {1, 10, Topmark({3}, 20), "Voyant rougerectangle horizontal."},
      {1, 10, Topmark({3}, 33), "Voyant rougeOther Info."},
      {1, 10, Topmark({2}, 13), "Voyant noir; forme: deux cônes (pointes en haut)."},
      {2, 10, Topmark({13}, 0), "marca de tope rosa."},
      {2, 10, Topmark({3}, 33), "marca de tope rojaOther Info."},
      {3, 10, Topmark({3}, 33), "rotes ToppzeichenOther Info."},
      {4, 10, Topmark({3}, 33), "Miraglio rossoOther Info."},
      {4, 10, Topmark({3}, 34), "Miraglio rosso."},
      // Connectives: German "mit ... mit", Italian "con ... e".
      {1, 14, Desc(), "ayant"},
      {1, 15, Desc(), "et"},
      {3, 14, Desc(), "mit"},
      {3, 15, Desc(), "mit"},
      {4, 14, Desc(), "con"},
      {4, 15, Desc(), "e"},
      {2, 16, Desc(), "."},
  };
  for (const Case &c : cases) {
    xp_Init(c.language, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
    EXPECT_EQ(Utf8(Build(c.builder, c.x)), c.want) << c.language << " builder " << c.builder;
  }
  // Builder 09 without a category leaves the buffer as it was, in every translated language.
  for (UINT language = 1; language <= 4; ++language) {
    xp_Init(language, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
    EXPECT_EQ(Build(9, Desc().Object(kFogSignal)), "stale") << language;
  }
}

class DescribeTranslatedNames : public DescribeList {
 protected:
  void SetUp() override {
    DescribeList::SetUp();
    texts = {{0x100, "Roche Noire"}, {0x101, "\"Beta\""}, {0x102, ""}, {0x103, std::string(1100, 'n')}};
    presence = {};
    Open([](FeatureWriter &f) { f.End(); });
    LoadTexts();
  }
};

TEST_F(DescribeTranslatedNames, QuotedOnceAndBounded) {
  struct Case {
    UINT language;
    SINT builder;
    Desc x;
    const char *want;
  };
  const Desc lateral = Desc().Object(kLateralBuoy).List(kCOLOUR, {4, 1, 4}).Enum(kBOYSHP, 2).Text(kOBJNAM, 0x100);
  const Case cases[] = {
      {1, 1, lateral, "bouée latérale (forme: cylindrique) verte-blanche-verte \"Roche Noire\""},
      {2, 1, lateral, "boya lateral (forma: cilíndrica) verde-blanca-verde \"Roche Noire\""},
      {3, 1, lateral, "grüne-weisse-grüne Lateralboje (Form: zylindrisch) \"Roche Noire\""},
      {4, 1, lateral, "boa laterale (forma cilindrica) verde-bianca-verde \"Roche Noire\""},
      {1, 12, Desc().Object(11).Enum(kCATCAM, 1).Text(kOBJNAM, 0x100), "bouée cardinale Nord \"Roche Noire\""},
      {3, 12, Desc().Object(11).Enum(kCATCAM, 1).Text(kOBJNAM, 0x100), "Nord KardinalBoje \"Roche Noire\""},
      {1, 11, Desc().Object(40).List(kCOLOUR, {3, 1}).Text(kOBJNAM, 0x100), "marque de jour rouge-blanche \"Roche Noire\""},
      {4, 11, Desc().Object(40).List(kCOLOUR, {3, 1}).Text(kOBJNAM, 0x100), "segnalamento diurno rosso-bianco \"Roche Noire\""},
      {2, 12, Desc().Object(11).Text(kOBJNAM, 0x101), "boya cardinal \"Beta\""},
      {4, 12, Desc().Object(11).Text(kOBJNAM, 0x102), "boa cardinale \"\""},
  };
  for (const Case &c : cases) {
    xp_Init(c.language, &resources, nullptr, nullptr, XP_DEPTH_METRES);
    EXPECT_EQ(Utf8(Build(c.builder, c.x)), c.want) << c.language << " builder " << c.builder;
  }
  for (UINT language = 1; language <= 4; ++language) {
    xp_Init(language, &resources, nullptr, nullptr, XP_DEPTH_METRES);
    EXPECT_EQ(Build(11, Desc().Object(40).Text(kOBJNAM, 0x103)).size(), static_cast<size_t>(XP_TEXT_SIZE - 1));
  }
}

}  // namespace
