// The installation settings file of the machine electronics.
#include "machine/install_settings.h"

#include <cstdio>

#include "document/profile.h"
#include "machine/shared_data.h"

namespace {
// Carries four byte settings between one section of a settings file and sharedData; reader and
// writer use the same keys and item order, so a change to one needs the same change in the other.
constexpr char kSection[] = "ELEKTRONIK";
} // namespace

bool ReadInstallationSettings(const char *fileName) {
    // Tests for existence first, so a missing file returns false before sharedData is touched.
    std::FILE *probe = std::fopen(fileName, "rb");
    if (!probe) return false;
    std::fclose(probe);
    ProFile p(fileName);
    p.SetSection(kSection);
    p.SetKey("CONTROLLER_REV");
    // Element 0 gates RelayOn and RelayOff, which send controller 1 nothing below 20.
    p.GetByte(sharedData.controllerRevision[0]).GetByte(sharedData.controllerRevision[1]);
    p.SetKey("PROTOCOL_VARIANT");
    p.GetByte(sharedData.controllerProtocolVariant);
    p.SetKey("IO_CARD_VARIANT");
    p.GetByte(sharedData.electronicsVariant);
    return true;
}

bool WriteInstallationSettings(const char *fileName) {
    ProFile p(fileName);
    p.SetSection(kSection);
    p.SetKey("CONTROLLER_REV");
    // Two puts under one key form its two items, controller 1 first.
    p.Decimal().PutByte(sharedData.controllerRevision[0]);
    p.Decimal().PutByte(sharedData.controllerRevision[1]);
    p.SetKey("PROTOCOL_VARIANT");
    p.Decimal().PutByte(sharedData.controllerProtocolVariant);
    p.SetKey("IO_CARD_VARIANT");
    p.Decimal().PutByte(sharedData.electronicsVariant);
    return p.Save();
}
