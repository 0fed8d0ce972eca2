* With the FAQ pages' address set, a FAQS line of an entry's text becomes a
* link to that address followed by the page's path, blanks between the word
* and the path left out.
search regression, using(faqs)
