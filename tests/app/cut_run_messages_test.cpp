// The cut run's refusals of a heat the machine cannot set reach the screen through the
// program's message hooks with the arguments their records take.
#include <gtest/gtest.h>

#include "document/document_ui.h"
#include "machine/run/cut_run.h"
#include "support/kit_session.h"
#include "ui/message.h"

namespace {

TEST(CutRunMessages, TheHeatRefusalsFitTheirRecords) {
    KitSession kit;
    struct Case {
        int message;
        const char *heat;
        int layer; // -1: the material's heat, no layer
        const char *shown;
    } cases[] = {
        {MSG_CUT_HEAT_OUT_OF_RANGE, "40.00", 3, "40.00 3"},
        {MSG_HEAT_OUT_OF_RANGE, "60.00", -1, "60.00"},
    };
    for (const Case &c : cases) {
        messageSystem->Reset();
        if (c.layer < 0)
            ReportMessage(c.message, c.heat);
        else
            ReportMessage(c.message, c.heat, c.layer);
        ASSERT_EQ(messageSystem->Transcript().size(), 1u) << c.message;
        EXPECT_EQ(messageSystem->Transcript()[0].number, c.message);
        EXPECT_EQ(messageSystem->Transcript()[0].text, c.shown);
        EXPECT_TRUE(messageSystem->Transcript()[0].argumentsFit) << c.message;
    }
    messageSystem->Reset();
}

} // namespace
