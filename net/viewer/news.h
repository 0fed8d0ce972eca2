// The news: the QMRK file of the "news" address of the preferences, shown in
// the old help format; "(no news)" while there is none.
#pragma once

// Shows the news (framed by rules in a Viewer): 0 or a return code.
int news_show(bool viewer);
