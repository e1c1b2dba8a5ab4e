// Texts of the language table, with the built-in texts that stand in for it.
#include "document/message_table.h"

#include "platform/kit/language.h"

// Looks texts up by number in two stages: the table behind messageTable is asked first, and a
// built-in list answers while that pointer is null or the table returns null. Callers must expect
// null when neither source has the number.
ZIL_LANGUAGE *messageTable = nullptr;

namespace {

struct Text {
    int number;
    const char *text;
};

constexpr Text kTexts[] = {
    {8, "Aus"},
    {9, "Ein"},
    {161, "Teilen"},
    {200, "Verschieben"},
    {201, "Spiegeln links-rechts"},
    {202, "Spiegeln oben-unten"},
    {203, "Drehen"},
    {204, "Skalieren"},
    {205, "Objekt hinzu"},
    {206, "Kopieren"},
    {207, "Gruppieren"},
    {208, "Gruppe aufl\xF6sen"},
    {209, "L\xF6schen"},
    {211, "Punkte verschieben"},
    {212, "Punkt einf\xFCgen"},
    {213, "Kontur ersetzen"},
    {214, "Punkt einf\xFCgen"},
    {215, "Punkte verschieben"},
    {216, "Zeichnen"},
    {217, "Ausrichten"},
    {218, "Erzeugen"},
    {219, "Richtung"},
    {220, "Bearbeiten"},
    {221, "Bearbeiten"},
    {222, "Startpunkt"},
    {223, "Umkehren"},
    {224, "Kontur ersetzen"},
    {225, "\xC4ndern"},
    {226, "\xC4ndern"},
    {228, "Versatz"},
    {230, "Spiegeln im Block"},
};

} // namespace

const char *MessageText(int n) {
    // The table takes a 16-bit number; without the range test 65536 would wrap to 0 and fetch the
    // text of another number.
    if (messageTable && n >= 0 && n <= 0xFFFF)
        if (const char *text = messageTable->GetMessage(uint16_t(n))) return text;
    for (const Text &t : kTexts)
        if (t.number == n) return t.text;
    return nullptr;
}
