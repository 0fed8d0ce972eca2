* _request reads its answer from what the user types, also in a do-file;
* _request2 reads the do-file's next line, kept as it is.
display "question: " _request(ans)
display "the do-file's own line ran"
assert "$ans" == "typed answer"
display _request2(raw)
  this line of the do-file is the answer
assert `"$raw"' == "  this line of the do-file is the answer"
