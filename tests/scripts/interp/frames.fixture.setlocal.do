local fromfile yes
