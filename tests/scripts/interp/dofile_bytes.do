* A do-file that starts with a UTF-8 byte-order mark, holding byte 255.
set obs 1
assert strlen("aÿb") == 3 & substr("aÿb", 2, 1) == char(255)
assert strlen("aþb") == 3
