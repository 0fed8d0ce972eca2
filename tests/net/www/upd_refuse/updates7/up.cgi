++ 459
updates are refused for this test
