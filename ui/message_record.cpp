// The numbered message record, the built-in records and the message window's layout.
#include "ui/message_record.h"

#include <algorithm>
#include <cstring>

#include "platform/kit/storage.h"
#include "ui/message_format.h"

// Everything is read into a local record that is moved out at the very end, so the caller's record
// is untouched when the result is false.
bool LoadMessageRecord(const ZIL_STORAGE &storage, uint16_t number, MessageRecord *record) {
    const ZIL_STORAGE_ENTRY *entry = nullptr;
    // The first entry with the number wins; a later duplicate is never looked at.
    for (const ZIL_STORAGE_ENTRY &e : storage.Entries())
        if (e.directory == ZIL_DIRECTORY_ERROR && e.number == number) {
            entry = &e;
            break;
        }
    if (!entry || entry->name == "." || entry->name == "..") return false;
    ZIL_STORAGE_OBJECT object(storage, *entry);
    if (object.objectError) return false;
    MessageRecord r;
    // The fields have no tags, so the order of these calls is the file layout. Moving one would
    // misread everything behind it.
    object.Load(&r.format);
    object.Load(&r.icon);
    object.Load(&r.buttonCount);
    object.Load(&r.buttonWidthSum);
    object.Load(&r.title);
    // The error test in the loop stops a damaged record with a huge button count at the first
    // failed read. A half-read button may be appended then, but the whole record is dropped below.
    for (int i = 0; i < r.buttonCount && !object.objectError; i++) {
        MessageButton b;
        object.Load(&b.value);
        object.Load(&b.label);
        object.Load(&b.bitmap);
        object.Load(&b.width);
        r.buttons.push_back(b);
    }
    object.Load(&r.signature);
    // A negative count skips the loop without any read error, so it has to be refused here.
    if (object.objectError || r.buttonCount < 0) return false;
    *record = std::move(r);
    return true;
}

namespace {

// Names the button rows the table below can ask for; Buttons() turns them into labels, answer
// codes and widths.
enum ButtonSet { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel, kCutInterrupted };

// Only what differs between the messages is stored; BuiltInMessageRecord derives the count, the
// width sum and the signature. The texts below are split behind some \x escapes because C++ reads
// any hex digits that follow as part of the escape: "\xDF" "erhalb" would otherwise swallow the e.
struct BuiltIn {
    uint16_t number;
    ButtonSet buttons;
    const char *title; // Latin-1
    const char *format;
};

// Kept in step with resources/messages.res: the same arguments and buttons (a test compares
// them with the compiled resource file).
constexpr BuiltIn kBuiltIn[] = {
    {1, kOk, "Speicher",
     "Der Arbeitsspeicher ist ersch\xF6"
     "pft.\nDie Zeichnung kann jetzt noch gesichert werden, dann endet das Programm."},
    {7, kOk, "Dateifehler", "Die Datei %s kann nicht gelesen oder geschrieben werden."},
    {8, kOk, "Sichern", "Die Datei %s kann nicht gesichert werden."},
    {11, kOk, "Zeichnung laden",
     "Die Datei %s ist keine Zeichnung dieses Programms\noder stammt von einer Version vor 15."},
    {13, kOk, "Maschine", "Die Bewegung wurde angehalten."},
    {14, kOk, "Maschine",
     "Die Bewegung konnte nicht ausgef\xFC"
     "hrt werden."},
    {15, kOk, "Maschine",
     "Das Ziel liegt au\xDF"
     "erhalb des Verfahrwegs (Achse %s)."},
    {33, kRetryCancel, "Laufwerk",
     "Laufwerk %c: Der Datentr\xE4"
     "ger ist schreibgesch\xFC"
     "tzt."},
    {34, kRetryCancel, "Laufwerk", "Laufwerk %c: Unbekannte Einheit."},
    {35, kRetryCancel, "Laufwerk", "Laufwerk %c: ist nicht bereit."},
    {36, kRetryCancel, "Laufwerk", "Laufwerk %c: Unbekannter Befehl."},
    {37, kRetryCancel, "Laufwerk",
     "Laufwerk %c: Datenfehler (Pr\xFC"
     "fsumme)."},
    {38, kRetryCancel, "Laufwerk",
     "Laufwerk %c: Falsche L\xE4"
     "nge der Anforderung."},
    {39, kRetryCancel, "Laufwerk", "Laufwerk %c: Suchfehler."},
    {40, kRetryCancel, "Laufwerk",
     "Laufwerk %c: Unbekannter Datentr\xE4"
     "gertyp."},
    {41, kRetryCancel, "Laufwerk", "Laufwerk %c: Sektor nicht gefunden."},
    {42, kRetryCancel, "Drucker",
     "Ger\xE4"
     "t %c: Der Drucker hat kein Papier."},
    {43, kRetryCancel, "Laufwerk", "Laufwerk %c: Schreibfehler."},
    {44, kRetryCancel, "Laufwerk", "Laufwerk %c: Lesefehler."},
    {45, kRetryCancel, "Laufwerk", "Laufwerk %c: Allgemeiner Fehler."},
    {46, kRetryCancel, "Laufwerk",
     "Laufwerk %c: Die Datei wird gerade von einem anderen Programm benutzt."},
    {47, kRetryCancel, "Laufwerk",
     "Laufwerk %c: Unzul\xE4"
     "ssiger Diskettenwechsel.\nBitte die richtige Diskette einlegen."},
    {48, kRetryCancel, "Laufwerk",
     "Laufwerk %c: Unbekannter Ger\xE4"
     "tefehler."},
    {51, kOkCancel, "Schnitt", "Soll der Schnitt fortgesetzt werden?"},
    {56, kCutInterrupted, "Schnitt unterbrochen",
     "Der Schnitt wurde unterbrochen.\nWeiter setzt ihn fort, Neu starten beginnt von "
     "vorn,\nSpanner schaltet den Drahtspanner um."},
    {58, kOk,
     "Bahnen pr\xFC"
     "fen",
     "Die Bahnen von %d Objekten liegen auf den T\xFC"
     "rmen\nau\xDF"
     "erhalb des Verfahrwegs der Maschine."},
    {59, kOk, "Block", "Es ist kein Block definiert."},
    {63, kOk, "Material", "Es ist kein Material eingestellt."},
    {66, kOkCancel, "Nullpunkt",
     "Die Zeichnung bringt einen anderen Nullpunkt mit.\nSoll er \xFC"
     "bernommen werden?"},
    {68, kOk, "Material",
     "Die Heizung %s kann die Maschine nicht einstellen.\nSie nimmt Heizwerte von 0 bis 6,0."},
    {69, kOk, "Schneiden",
     "Die Heizung %s der Ebene %d kann die Maschine nicht einstellen.\nSie nimmt Heizwerte von 0 "
     "bis 6,0; es wird nicht geschnitten."},
    {70, kOk, "Schneiden",
     "Das Objekt %s der Ebene %d wird nicht geschnitten:\nseine Seiten A und B haben nicht gleich "
     "viele Synchronpunkte."},
    {71, kOk, "Schneiden",
     "Das Objekt %s der Ebene %d wird nicht geschnitten:\nseine Seiten A und B sind nicht "
     "miteinander gepaart."},
    {72, kOk, "Schneiden",
     "Das Objekt %s der Ebene %d wird nicht geschnitten:\nf\xFC"
     "r seine Kontur konnte keine Schnittbahn berechnet werden."},
    {73, kOk, "Schneiden",
     "Es wurde nichts geschnitten:\nkein Objekt einer sichtbaren Ebene hat eine Schnittbahn."},
    {100, kOk, "Schwerer Fehler", "Division durch Null.\nDas Programm wird beendet."},
    {101, kOk, "Rechenfehler",
     "Fehler der Flie\xDF"
     "kommabibliothek: %s in %s(%g, %g).\nEs wird mit dem Ergebnis %g weitergerechnet."},
    {102, kOk, "Schwerer Fehler",
     "Schutzverletzung bei %04X:%04X.\nAX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X BP=%04X "
     "SP=%04X\nDS=%04X ES=%04X SS=%04X CS=%04X FL=%04X\nDas Programm wird beendet."},
    {108, kOkCancel, "Einstellungen",
     "Die Einstellungsdatei D8IVU.CFG fehlt.\nMit OK wird sie mit den Grundwerten neu angelegt."},
    {110, kOk, "Schneideprogramm",
     "Das Schneideprogramm konnte nicht gestartet werden (Fehler %d)."},
    {119, kOk, "Heizung",
     "Der Heizsensor meldet nach dem Einschalten der Heizung keinen Strom.\nBitte Draht und "
     "Anschl\xFC"
     "sse pr\xFC"
     "fen."},
    {120, kOk, "Eingang", "Der Schnitt wurde durch einen Eingang angehalten:\n%s"},
    {121, kOk, "Schneideprogramm", "Das Schneideprogramm endete mit dem Code %d."},
    {122, kRetryCancel, "Heizung",
     "Die Steuerung hat das Abschalten der Heizung nicht best\xE4"
     "tigt.\nVorsicht: Der Draht kann noch hei\xDF"
     " sein!"},
    {123, kOk, "Maschine",
     "Geschwindigkeit oder Start-Stopp-Frequenz ist 0.\nDie Bewegung wird nicht ausgef\xFC"
     "hrt."},
    {124, kOk, "Referenzfahrt",
     "Der Referenzschalter der Achse %s gibt nicht frei.\nDie Achse hat keine Referenz."},
    {125, kOk, "Referenzfahrt",
     "Die Achse %s hat ihren Referenzschalter auf dem ganzen Weg nicht erreicht.\nDie Achse hat "
     "keine Referenz."},
    {126, kOk, "Schneideprogramm", "Das Schneideprogramm endete mit dem Code %d:\n%s"},
    {127, kOk, "Maschine",
     "Das Programm wurde w\xE4hrend einer Bewegung beendet.\nDie angezeigte Position ist "
     "unsicher:\nDer Draht kann woanders stehen."},
    {128, kOk, "IO-Karte",
     "Die Anschl\xFCsse der IO-Karte k\xF6nnen nicht angesprochen werden:\n%s\nAusg\xE4nge, "
     "Heizsensor, Kantensensor und Endschalter der Karte arbeiten nicht."},
    {170, kOk, "Material", "Die Datei %s ist keine Materialdatenbank."},
    {171, kOk, "Material",
     "Die Materialdatenbank %s hat ein \xE4"
     "lteres Format.\nSie wird beim \xD6"
     "ffnen der Materialliste umgewandelt."},
};

// The widths are in character cells and leave room around the label: "OK" has 8, "Abbrechen" 12.
std::vector<MessageButton> Buttons(ButtonSet set) {
    const MessageButton ok{11000, "OK", "", 8}, cancel{11004, "Abbrechen", "", 12},
        yes{11002, "Ja", "", 8}, no{11003, "Nein", "", 8}, retry{11005, "Wiederholen", "", 13};
    // The order in each list is the order on the screen, since LayoutMessage places the buttons
    // from left to right as they come.
    switch (set) {
    case kOk:
        return {ok};
    case kOkCancel:
        return {ok, cancel};
    case kYesNo:
        return {yes, no};
    case kYesNoCancel:
        return {yes, no, cancel};
    case kRetryCancel:
        return {retry, cancel};
    case kCutInterrupted:
        // These buttons share answer codes with the usual ones: "Weiter" answers 11005 like
        // "Wiederholen", and "Neu starten" answers 11002 like "Ja". Whoever reads the answer must
        // know which message was shown.
        return {{11005, "Weiter", "", 10},
                {11002, "Neu starten", "", 13},
                {11007, "Spanner", "", 11},
                cancel};
    }
    return {};
}

} // namespace

// An unknown number returns false and leaves the record alone. The icon stays empty, so
// LayoutMessage reserves no columns for one.
bool BuiltInMessageRecord(uint16_t number, MessageRecord *record) {
    for (const BuiltIn &b : kBuiltIn) {
        if (b.number != number) continue;
        MessageRecord r;
        r.format = b.format;
        r.title = b.title;
        r.buttons = Buttons(b.buttons);
        r.buttonCount = int16_t(r.buttons.size());
        // The sum covers the buttons without their gaps, which LayoutMessage adds: retry and
        // cancel give 13 + 12 = 25, the four buttons of the interrupted cut 10 + 13 + 11 + 12 =
        // 46.
        for (const MessageButton &button : r.buttons)
            r.buttonWidthSum = int16_t(r.buttonWidthSum + button.width);
        std::string why;
        // The signature comes from the format itself, so the two cannot drift apart: message 71
        // gives "si", message 101 "ssddd".
        MessageFormatSignature(b.format, &r.signature, &why);
        *record = std::move(r);
        return true;
    }
    return false;
}

// The numbers come out in table order. They ascend because the table does, so a new entry has to
// be put in at its sorted place.
std::vector<uint16_t> BuiltInMessageNumbers() {
    std::vector<uint16_t> numbers;
    for (const BuiltIn &b : kBuiltIn)
        numbers.push_back(b.number);
    return numbers;
}

// The result never is empty, and a newline at the very end adds no further line: "a\n" gives one
// line. Newlines in a row do give empty lines between them.
std::vector<std::string> BreakMessageLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        // A newline or the end within the first 81 characters ends the line there.
        size_t limit = std::min(n, start + kMessageLineLength + 1);
        size_t nl = text.find('\n', start);
        if (nl != std::string::npos && nl < limit) {
            lines.push_back(text.substr(start, nl - start));
            start = nl + 1;
            continue;
        }
        // With exactly 81 characters left and no newline this does not apply: 80 are shown, the
        // last is dropped and the loop ends.
        if (limit == n && n - start <= size_t(kMessageLineLength)) {
            lines.push_back(text.substr(start));
            break;
        }
        // Neither came: the 81st character becomes the break and is lost.
        lines.push_back(text.substr(start, kMessageLineLength));
        // 200 characters without a newline become lines of 80, 80 and 38, with the characters at
        // positions 80 and 162 - 1 = 161 lost.
        start += kMessageLineLength + 1;
    }
    // An empty text still gets one line, so the window has the height of a line to show.
    if (lines.empty()) lines.push_back("");
    return lines;
}

namespace {

// Breaks every line that is wider than maxWidth pixels where it still fits: after its last
// blank there (which the break takes), else after the last backslash or slash of a path, else
// after the last character that fits; a line always keeps at least one character.
std::vector<std::string> WrapToWidth(const std::vector<std::string> &lines, int maxWidth,
                                     const std::function<int(const std::string &)> &width) {
    std::vector<std::string> out;
    // The line is copied because the loop eats it from the front. An empty line passes through
    // unchanged.
    for (std::string rest : lines) {
        // Every round removes at least one character, which guarantees the end even when a single
        // character is wider than maxWidth.
        while (width(rest) > maxWidth && rest.size() > 1) {
            size_t fits = 1; // characters of the widest prefix that fits
            // Widths are measured on whole prefixes, not added up per character. The search stops
            // at the first prefix that is too wide.
            while (fits < rest.size() && width(rest.substr(0, fits + 1)) <= maxWidth)
                ++fits;
            // The search includes the character just behind the fitting prefix, because the blank
            // is not drawn: "abc def" with room for three characters breaks into "abc" and "def".
            const size_t blank = rest.find_last_of(' ', fits);
            // A slash stays on its line and so must lie within the prefix, hence fits - 1; fits is
            // at least 1, so this cannot wrap. With room for seven characters, C:\AB\CDEF breaks
            // behind the second backslash.
            const size_t slash = rest.find_last_of("\\/", fits - 1);
            // A blank at position 0 is passed over, since breaking there would put out an empty
            // line.
            if (blank != std::string::npos && blank > 0) {
                out.push_back(rest.substr(0, blank));
                rest.erase(0, blank + 1);
            } else if (slash != std::string::npos) {
                out.push_back(rest.substr(0, slash + 1));
                rest.erase(0, slash + 1);
            } else {
                out.push_back(rest.substr(0, fits));
                rest.erase(0, fits);
            }
        }
        out.push_back(rest);
    }
    return out;
}

} // namespace

// Expects the text already formatted. The steps build on each other: the font must be known before
// anything is measured, the lines must be wrapped before the window is sized, and the window must
// be sized before it is centred and its buttons are placed.
MessageLayout LayoutMessage(const MessageRecord &record, const char *text,
                            const MessageMetrics &m) {
    MessageLayout l;
    if (!record.title.empty()) l.title = record.title;
    l.icon = record.icon;
    // Two cells go before each button and two behind the last: retry and cancel need 25 + 2 * 3 =
    // 31 columns.
    l.buttonsCols = record.buttonWidthSum + 2 * (record.buttonCount + 1);
    std::string body = text ? text : "";
    // A backslash and a digit from 0 to 6 in front select the font and are not shown. Any other
    // digit leaves the text as it is, in the default font 1.
    if (body.size() >= 2 && body[0] == '\\' && body[1] >= '0' && body[1] <= '6') {
        l.font = body[1] - '0';
        body.erase(0, 2);
    }
    l.lines = BreakMessageLines(body);
    // A line wider than the screen leaves room (a path filled in makes it so): the window
    // must fit, with its icon and its margins.
    auto measure = [&](const std::string &line) {
        // Without a measuring function every character counts as one cell. The font is read at the
        // time of the call, so the prefix has to be dealt with first.
        return m.textWidth ? m.textWidth(line.c_str(), l.font | 0x1000)
                           : int(line.size()) * m.cellWidth;
    };
    const int iconCols = record.icon.empty() ? 0 : 6;
    // The 5 columns are the spare cell added to the text width and the 4 added to the window
    // further down. On 640 pixels with 8-pixel cells and no icon 80 - 5 = 75 columns remain, or
    // 600 pixels; an icon leaves 69.
    const int widestFitting = (m.screenWidth / m.cellWidth - iconCols - 5) * m.cellWidth;
    // On a screen too narrow for any text the lines stay unwrapped.
    if (widestFitting > 0) l.lines = WrapToWidth(l.lines, widestFitting, measure);
    // The text is put together again from the wrapped lines, so its newlines agree with the line
    // count that the height is based on.
    l.text.clear();
    for (size_t i = 0; i < l.lines.size(); i++) {
        if (i) l.text += '\n';
        l.text += l.lines[i];
    }
    int widest = 0;
    for (const std::string &line : l.lines)
        widest = std::max(widest, measure(line));
    l.textWidth = widest + m.cellWidth;
    // One height serves all lines, taken from a capital W with 4 pixels of spacing.
    l.lineHeight = (m.textHeight ? m.textHeight("W", l.font) : m.cellHeight) + 4;
    l.textHeight = int(l.lines.size()) * l.lineHeight;
    l.iconCols = iconCols;
    // The wider of text and button row decides: a text of 200 pixels gives 208 / 8 + 4 = 30
    // columns, so a retry and cancel row of 31 sets the width.
    l.windowCols = std::max(l.textWidth / m.cellWidth + l.iconCols + 4, l.buttonsCols);
    // The division drops a partial line: three lines of 20 pixels in 16-pixel cells give 60 / 16 =
    // 3, plus 6.
    l.windowLines = l.textHeight / m.cellHeight + 6;
    // A window of 31 columns on an 80-column screen starts at (80 - 31) / 2 = 24, and right
    // becomes 55.
    l.left = (m.screenWidth / m.cellWidth - l.windowCols) / 2;
    l.top = (m.screenHeight / m.cellHeight - l.windowLines) / 2;
    l.right = l.left + l.windowCols;
    l.bottom = l.top + l.windowLines;
    l.textLeft = m.cellWidth * (l.iconCols + 2);
    l.textTop = m.cellHeight;
    // The row is centred as a whole, and the 2 skips its leading gap. In a window of 31 columns
    // retry starts at 2 and cancel at 2 + 13 + 2 = 17, which leaves two cells at the right. This
    // relies on the record's count and width sum matching its button list.
    int x = (l.windowCols - l.buttonsCols) / 2 + 2;
    for (const MessageButton &b : record.buttons) {
        l.buttons.push_back({b, x, l.windowLines - 2});
        x += b.width + 2;
    }
    return l;
}
