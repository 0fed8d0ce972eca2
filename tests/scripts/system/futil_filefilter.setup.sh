# Files the case works on, made before the program runs.
printf 'one\r\ntwo\r\nthree\r\n' > crlf.txt && printf 'Hello, [World]!\n' > ascii.txt
