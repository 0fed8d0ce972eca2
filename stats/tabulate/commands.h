// Handlers of the table commands.
#pragma once

// tabulate (flag 0) and oneway (flag 1): frequency tables, their statistics,
// summary tables and the one-way analysis of variance.
int tab_cmd_tabulate(int flag);
// tabdisp: tables of values that stand in the dataset.
int tab_cmd_tabdisp(int);
