// The SEM Builder's reading of the values the diagram model keeps under
// .__SEMG.dbsettings: whether the selected variable is exogenous (which
// constraint boxes the Context Bar shows) and the selected text block's
// text for the text dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "classes/cls_node.h"
#include "gui/models/sem/sem_names.h"
#include "kernel/lang/macro.h"
#include "tests/unit/support/syntax_fixture.h"

class SemDbsettingsTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/semdbXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        const char* ado = macro_find("S_ADO");
        saved_ado_ = ado ? ado : "";
        std::ofstream(dir_ + "/semdb.class") << "class semdb {\n    string isexog\n    string text\n}\n";
        std::ofstream(dir_ + "/semg.class") << "class semg {\n    semdb dbsettings\n}\n";
        ASSERT_EQ(macro_set("S_ADO", dir_.c_str()), 0);
    }
    void TearDown() override
    {
        cls_drop_global("__SEMG", 0);
        macro_set("S_ADO", saved_ado_.c_str());
        std::filesystem::remove_all(dir_);
        SyntaxTest::TearDown();
    }
    std::string dir_, saved_ado_;
};

TEST_F(SemDbsettingsTest, SelectedTextWithLineBreaks)
{
    EXPECT_EQ(sem_selected_text(), "");
    ASSERT_EQ(run_line(".__SEMG = .semg.new"), 0);
    ASSERT_EQ(run_line(".__SEMG.dbsettings.text = \"a\x1A" "b\""), 0);
    EXPECT_EQ(sem_text_from_model(sem_selected_text()), "a\nb");
}
