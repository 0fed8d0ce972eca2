error 0
* inner comment
