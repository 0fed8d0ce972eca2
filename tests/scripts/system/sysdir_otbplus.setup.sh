# An ado-file in ~/ado/otbplus/, with no ~/ado/plus/ beside it.
mkdir -p home/ado/otbplus/o
printf 'program otbhello\n    display "hello from otbplus"\nend\n' > home/ado/otbplus/o/otbhello.ado
