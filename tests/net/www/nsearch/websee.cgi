{qmrk}
{p 0 2}
{net "describe regpkg, from(http://127.0.0.1/site)":regpkg} from {hilite:the test site}
{p_end}
    Regression helpers for the tests
