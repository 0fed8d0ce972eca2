# A site in a local folder whose package holds a file named "~evil.ado" and
# a sound package beside it.
mkdir -p site
printf 'v 3\nd test site\np tl a package with a file whose name starts with ~\np ok a sound package\n' >site/orvex.toc
printf 'v 3\nd tilde\nf ok.ado\nf ~evil.ado\n' >site/tl.pkg
printf 'v 3\nd sound\nf ok.ado\n' >site/ok.pkg
printf 'program define ok\nend\n' >site/ok.ado
printf 'program define evil\nend\n' >'site/~evil.ado'
