// net search: the package search service is asked for the entries that hold
// given keywords, and its QMRK answer is printed. An answer whose first two
// characters are "++" is a refusal carrying a return code (also used by the
// update check).
#pragma once

#include <string>
#include <vector>

enum {
    NSEARCH_KEYWORDS_MAX = 199,  // longest keyword text, "+" separators included
    NSEARCH_ENGINE_MAX = 254,    // longest engine() address
    NSEARCH_BLOCK = 512          // answer bytes printed at a time
};

// Joins the keywords with "+": 0, or 198 after its message (none, a "+" or
// "&" in a word, a text longer than NSEARCH_KEYWORDS_MAX).
int net_keywords(const std::vector<std::string>& words, std::string* joined);
// The query path of a search: "<engine>/websee.cgi?r=2&s=<code>&o=w&j=<a|o>&k=<keywords>".
std::string net_search_path(const std::string& engine, const char* code, bool any, const std::string& keywords);
// Asks the service and prints its answer: 0, 111 for no matches with
// errnone, the refusal's code, or the fetch's code. engine "" is the
// service of the preferences ("address of the search service is not set"
// and 198 while none is set).
int net_search_query(const std::string& engine, const std::vector<std::string>& words, const char* code,
                     bool any, bool window, bool errnone);
// Prints a refusal ("++ code" on its first line, the message after it in the
// error class) and returns its code (198 when the first word is not a number).
int net_print_refusal(const std::string& reply);
