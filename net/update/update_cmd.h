// The pieces of the update command that update all and the start-up check
// share with it. viewer: the output goes to a Viewer (links are Viewer
// links and each report is framed), else to the Results window.
#pragma once

#include <string>

// The title frame of a report in a Viewer; nothing in the Results window.
void upd_title_frame(bool viewer, const std::string& title);
// The site of a from() text, or the current site: 0, or 198 after its
// message when neither is set.
int upd_site_option(const char* from, std::string* site);
// The status report ("Update status" ... "Possible actions"); query adds the
// maker's comment. 0 or 2100 for an update that was not completed.
int upd_status_report(bool viewer, bool query);
// Once a site is contacted: the installed and available levels, the r()
// results (Results window only), today as the last check, and the status
// report of a query.
int upd_query_report(bool viewer, bool with_class);
// update ado, documentation, utilities or executable (the word), which run
// only while update_oride is on: 0 or a return code.
int upd_single_component(const std::string& word);
// update all, its options read from the command line: 0 or a return code.
int upd_all(bool viewer);
// The start-up check: asked at most once per update_interval days, never in
// batch mode, after a quiet start (-q) or when the command given at start
// ran longer than ten seconds (elapsed_ms). The kernel ignores the result.
int upd_startup_prompt(bool batch, bool quiet_start, long long elapsed_ms);
