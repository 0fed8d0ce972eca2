*! version 1.0.0  test fixture
*! second line
* defines no program
