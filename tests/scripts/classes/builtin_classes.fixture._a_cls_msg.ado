program _a_cls_msg
    global cls_msg `0'
end
