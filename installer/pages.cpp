/*
 * Keeps the installer's wording as constant tables and turns it into fixed-width screen lines. The
 * tables hold the two language halves unpadded, and BilingualLine adds the spaces only when a line
 * is built. Widths are counted in bytes, which equals screen columns because code page 437 uses
 * one byte per character; UTF-8 umlauts here would shift the English half. The strings carry no
 * line breaks, so the code that writes them has to add these.
 */
#include "installer/pages.h"

// German umlauts in code page 437: \x84 is a-umlaut, \x81 u-umlaut, \x9A capital
// U-umlaut. Each escape ends its string literal so that no following letter is read
// as a further hex digit.

// clang-format off
const BilingualText kInstructionPage[kInstructionLines] = {
    {"Um Pulsewind zu installieren, m\x81" "ssen", "To install Pulsewind all Files must"},
    {"alle Files im aktuellen Verzeichnis", "be copied to the current directory."},
    {"vorhanden sein.", "If your computer is a standard 286"},
    {"Falls Sie einen 286 mit 6 Mhz besitzen,", "with 6 Mhz answer all questions"},
    {"geben Sie alle Fragen bez\x81" "glich Grafik", "about graphics with \"no\" and choose"},
    {"mit \"Nein\" an und w\x84" "hlen die normale", "normal samplingrate. If it is a 486"},
    {"Samplerate. Besitzen Sie einen 486 mit", "with VGA answer all questions with"},
    {"VGA, geben Sie \x81" "berall \"Ja\" an und w\x84" "hlen", "\"yes\" and choose high samplingrate."},
    {"die hohe Samplerate. Liegt Ihr Rechner", "If the speed of your computer lies"},
    {"zwischen diesen beiden Modellen, lesen", "between the above please first read"},
    {"Sie bitte den Men\x81" "punkt \"Installation\"", "the section \"Installation\" in the"},
    {"im File \"LIESMICH.TXT.", "File \"README.DOC\"."},
    {"Dr\x81" "cken Sie Escape um die Installation", "Press Escape to abort the"},
    {"abzubrechen oder eine andere Taste um", "installation or any other key to"},
    {"Pulsewind zu installieren.", "install Pulsewind."},
};
// clang-format on

// clang-format off
const BilingualText kErrorPage[kErrorLines] = {
    {"Fehler bei der \x9A" "berpr\x81" "fung. Es sind nicht", "Error on installation. Files missing"},
    {"alle Files im aktuellen Verzeichnis.", "in current directory."},
};
// clang-format on

// clang-format off
const QuestionText kQuestionPages[kQuestionCount] = {
    {3,
     {{"Bitte geben Sie nun ein, ob Pulsewind", "Please answer if Pulsewind should"},
      {"im Grafikmodus ein echtzeit-Oszilloskop", "calculate a realtime-oscilloscope"},
      {"berechnen soll. (j/n)", "in graphic-mode. (y/n)"}}},
    {4,
     {{"Bitte geben Sie nun ein, ob Pulsewind", "Please answer if Pulsewind should"},
      {"im Grafikmodus f\x81" "r jeden Kanal ein", "calculate a realtime-oscilloscope"},
      {"Oszilloskop berechnen soll. (j/n)", "in graphic-mode for each channel."},
      {"", "(y/n)"}}},
    {3,
     {{"Bitte geben Sie nun ein, ob Pulsewind", "Please answer if Pulsewind should"},
      {"im Grafikmodus einen echtzeit-", "calculate a realtime-spectrum-"},
      {"Spectrum-Analyser berechnen soll (j/n)", "analyser in graphic-mode. (y/n)"}}},
    {3,
     {{"Bitte geben Sie nun ein, ob Pulsewind", "Please answer if Pulsewind should"},
      {"mit normaler oder mit hoher Sampling-", "use normal or high samplingrate"},
      {"rate arbeiten soll (n/h)", "(n/h)"}}},
};
// clang-format on

const BilingualText kClosingText = {"Installation fertig.", "Installation done."};

// The first resize sets the German half to exactly 42 bytes: a shorter text is filled up, a longer
// one would lose its end, so new German text must fit. The closing text has 20 characters, gets 22
// spaces, and its 18 English ones bring the line to 60.
std::string BilingualLine(const BilingualText& text, int length) {
  std::string line(text.german);
  line.resize(kGermanWidth, ' ');
  line += text.english;
  // Only pads: a line already longer than the requested length is returned uncut.
  if (static_cast<int>(line.size()) < length) line.resize(length, ' ');
  return line;
}

std::string BannerRow(int row) {
  // clang-format off
  switch (row) {
    // The rules frame row 2, whose text is also 74 characters long, so a change to that text needs
    // kBannerRuleLength to follow.
    case 1:
    case 3:
      return std::string(kBannerRuleLength, '-');
    case 2:
      return "Pulsewinder 2.0: Tilman Weyrauch <tw@kessel.example> 6/94 :2.0 Pulsewinder";
    case 5:
      // 42 columns of German half and 29 characters of English make 71, so six spaces fill the row
      // to 77.
      return BilingualLine({"Installation von PULSEWIND 2.0", "Installation of PULSEWIND 2.0"},
                           kQuestionLineLength);
    case 6:
      // 38 dashes and 4 spaces fill the 42 German columns, so the second rule starts at column 43
      // under the English title; with its 35 dashes the row is 77 long, like row 5.
      return std::string(38, '-') + std::string(4, ' ') + std::string(35, '-');
    // A number outside 1 to 7 also ends up here and gives an empty string.
    default:  // rows 4 and 7 are empty
      return {};
  }
  // clang-format on
}
