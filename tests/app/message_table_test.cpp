// The program's texts come from the resource file's table once it is loaded, with the built-in
// texts standing in before that.
#include "document/message_table.h"

#include "app/start_up.h"
#include "platform/kit/language.h"
#include "support/kit_session.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(MessageTable, TheResourceTableAnswersFirstTheBuiltInTextsStandIn) {
    ZIL_LANGUAGE *saved = messageTable;
    messageTable = nullptr;
    ASSERT_NE(MessageText(224), nullptr);
    EXPECT_STREQ(MessageText(224), "Kontur ersetzen");
    EXPECT_EQ(MessageText(43), nullptr) << "only the resource table has it";

    KitSession kit;
    ZIL_LANGUAGE table("MESSAGES", kit.storage);
    ASSERT_FALSE(table.languageError);
    messageTable = &table;
    EXPECT_STREQ(MessageText(43), "UNBENANNT");
    EXPECT_STREQ(MessageText(47), "Ebene %d");
    // Every built-in text is in the table too, with the same wording.
    for (int n : {8, 9, 161, 200, 209, 224, 230})
        EXPECT_STREQ(table.GetMessage(uint16_t(n)), MessageText(n)) << n;
    EXPECT_EQ(MessageText(-1), nullptr);
    EXPECT_EQ(MessageText(70000), nullptr);
    messageTable = saved;
}

} // namespace
