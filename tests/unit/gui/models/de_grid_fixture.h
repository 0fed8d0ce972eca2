// A Data Editor grid over the real dataset, for the grid core's and the
// refresh rule's tests: a column model and a grid of 30 rows of 1000 pixels'
// width, 8 by 14 pixels a character, laid out as `edit` with its arguments
// would lay it.
#pragma once

#include <string>
#include <vector>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/grid_state.h"
#include "tests/unit/support/data_cmd_fixture.h"

class DeGridTest : public DataCmdTest {
protected:
    de_column_model* cm = nullptr;
    grid_state* g = nullptr;

    void TearDown() override
    {
        close();
        DataCmdTest::TearDown();
    }
    // Frees the grid and its column model (again: nothing).
    void close()
    {
        delete g;
        g = nullptr;
        dcm_destroy(&cm);
    }
    // Runs the lines, forgetting what they printed.
    void data(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines) ASSERT_EQ(run_line(l), 0) << l;
        take();
    }
    void open(const char* args = nullptr)
    {
        cm = dcm_create();
        ASSERT_NE(cm, nullptr);
        g = new grid_state();
        g->char_h = 14;
        g->char_w = 8;
        g->client_w = 1000;
        g->client_h = 30 * 21;  // row pitch 14 + 2 * 3 + 1
        grid_init(g, cm, 1);
        if (args) {
            ASSERT_EQ(grid_init_from_command(g, args), 0);
        }
        grid_layout(g);
    }
};
