program _a_cls_msg
    display "class `0' is a class, not a command"
end
