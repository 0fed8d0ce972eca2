++ 459
the search service is {hilite:closed} today
please try later
