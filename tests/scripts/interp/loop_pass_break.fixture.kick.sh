kill -INT $PPID
