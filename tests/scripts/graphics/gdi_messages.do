* the messages of gdi's range checks
gdi init 5 4 255 255 255
capture noisily gdi textangle = 400
capture noisily gdi pen = 10
capture noisily gdi linergb = 1 2 300
capture noisily gdi shadelevel = -5
capture noisily gdi linedash = 1 x
capture noisily gdi sleep 0
capture noisily gdi linetext 0 0 1 1 1.5 0 hi
capture noisily gdi curvetext 0 0 1 1 2 2 3 3 -1 0 hi
capture noisily gdi cshadeset = 501 1 2 3
capture noisily gdi clinepenset = 3 -2 0 0
capture noisily gdi clinepenwidth 7 = -3
capture noisily gdi line 0 0 1 1 extra
capture noisily gdi objectbgn square
gdi end
capture noisily gdi init 0.5 4 0 0 0
capture noisily gdi init 5 4 0 0 0, bogus
