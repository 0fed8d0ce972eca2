++ soon
no number on the first line
