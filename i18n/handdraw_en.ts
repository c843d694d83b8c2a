<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The program's own words beyond its described window, in its language
     (Simplified Chinese, the source text) and in English. Qt Linguist edits
     it; the build turns it into the core's word table, which both faces
     read. The described captions are not here: they never change. %1 and
     %2 are filled in by the program. -->
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>extras</name>
    <message>
        <source>保存图片…</source>
        <translation>Save picture…</translation>
    </message>
    <message>
        <source>保存动画…</source>
        <translation>Save animation…</translation>
    </message>
    <message>
        <source>复制图片</source>
        <translation>Copy picture</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>加快画笔</source>
        <translation>Faster pen</translation>
    </message>
    <message>
        <source>减慢画笔</source>
        <translation>Slower pen</translation>
    </message>
    <message>
        <source>原速</source>
        <translation>Normal speed</translation>
    </message>
    <message>
        <source>立即画完</source>
        <translation>Finish now</translation>
    </message>
    <message>
        <source>取消等待的图形</source>
        <translation>Cancel waiting figures</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>单步</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>后退一秒</source>
        <translation>Back a second</translation>
    </message>
    <message>
        <source>前进一秒</source>
        <translation>Forward a second</translation>
    </message>
    <message>
        <source>上一个图形</source>
        <translation>Previous figure</translation>
    </message>
    <message>
        <source>下一个图形</source>
        <translation>Next figure</translation>
    </message>
    <message>
        <source>回到开头</source>
        <translation>To the start</translation>
    </message>
    <message>
        <source>重放</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>时间轴</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>适合窗口大小</source>
        <translation>Fit to the window</translation>
    </message>
    <message>
        <source>按键说明</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>小键盘 %1</source>
        <translation>Keypad %1</translation>
    </message>
</context>
<context>
    <name>spoken</name>
    <message>
        <source>开始画图</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>画完了</source>
        <translation>Finished drawing</translation>
    </message>
    <message>
        <source>程序已结束</source>
        <translation>The program has ended</translation>
    </message>
    <message>
        <source>画笔暂停</source>
        <translation>Pen paused</translation>
    </message>
    <message>
        <source>画笔继续</source>
        <translation>Pen going on</translation>
    </message>
    <message>
        <source>第 %1 秒，共 %2 秒</source>
        <translation>%1 of %2 seconds</translation>
    </message>
    <message>
        <source>第 %1 秒，共 %2 秒，%3</source>
        <translation>%1 of %2 seconds, %3</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>画笔已暂停：“%1”在等待</source>
        <translation>Pen paused: “%1” waits</translation>
    </message>
    <message>
        <source>一次画完</source>
        <translation>all at once</translation>
    </message>
    <message>
        <source>循环播放：开</source>
        <translation>Loop on</translation>
    </message>
    <message>
        <source>循环播放：关</source>
        <translation>Loop off</translation>
    </message>
    <message>
        <source>画笔速度：每秒 %1 点</source>
        <translation>Pen pace: %1 points a second</translation>
    </message>
    <message>
        <source>风景照片</source>
        <translation>A landscape photograph</translation>
    </message>
    <message>
        <source>风景照片，上面画着：%1</source>
        <translation>A landscape photograph, with %1 drawn over it</translation>
    </message>
    <message>
        <source>%1。%2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>模拟手工画图</source>
        <translation>the hand-drawn sketch</translation>
    </message>
    <message>
        <source>外射阳光</source>
        <translation>the radiating sunlight</translation>
    </message>
    <message>
        <source>扫描阳光</source>
        <translation>the scanning sunlight</translation>
    </message>
</context>
<context>
    <name>files</name>
    <message>
        <source>保存图片</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>图片没有保存：%1</source>
        <translation>The picture was not saved: %1</translation>
    </message>
    <message>
        <source>WebP 库和它的头文件不符</source>
        <translation>the WebP library does not match its headers</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>录制用的底图 %1 坏了</source>
        <translation>the recorder's picture %1 is damaged</translation>
    </message>
    <message>
        <source>画面的大小不对：%1 x %2</source>
        <translation>the picture is not the figures' size: %1 x %2</translation>
    </message>
    <message>
        <source>第 %1 帧无法编码</source>
        <translation>frame %1 could not be encoded</translation>
    </message>
    <message>
        <source>动画无法组装：%1</source>
        <translation>the animation could not be assembled: %1</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>没有写入这里的权限</source>
        <translation>no permission to write there</translation>
    </message>
    <message>
        <source>读取的一方关闭了管道</source>
        <translation>the reader closed the pipe</translation>
    </message>
    <message>
        <source>它已经关闭</source>
        <translation>it is closed</translation>
    </message>
    <message>
        <source>没有给文件名</source>
        <translation>no file name was given</translation>
    </message>
    <message>
        <source>没有写入这个文件的权限</source>
        <translation>no permission to write this file</translation>
    </message>
    <message>
        <source>这个文件夹里有几个文件都显示为 %1：请换一个名字</source>
        <translation>several files in this folder show as %1: please choose another name</translation>
    </message>
    <message>
        <source>%1 已存在。要替换它吗？</source>
        <translation>%1 already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>这个文件系统是只读的</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>这是一个文件夹，不是普通文件</source>
        <translation>it is a folder, not a regular file</translation>
    </message>
    <message>
        <source>这是一个命名管道（FIFO），不是普通文件</source>
        <translation>it is a named pipe (FIFO), not a regular file</translation>
    </message>
    <message>
        <source>这是一个字符设备，不是普通文件</source>
        <translation>it is a character device, not a regular file</translation>
    </message>
    <message>
        <source>这是一个块设备，不是普通文件</source>
        <translation>it is a block device, not a regular file</translation>
    </message>
    <message>
        <source>这是一个套接字，不是普通文件</source>
        <translation>it is a socket, not a regular file</translation>
    </message>
    <message>
        <source>这不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>标准输出</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>动画不会写到终端上：请给一个文件名，或者把它送进管道</source>
        <translation>the animation is not written to a terminal: name a file, or send it to a pipe</translation>
    </message>
    <message>
        <source>图片无法转成 PNG</source>
        <translation>the picture could not be made into a PNG</translation>
    </message>
    <message>
        <source>GIF 库出错：%1</source>
        <translation>the GIF library failed: %1</translation>
    </message>
    <message>
        <source>H.264 编码器无法启动</source>
        <translation>the H.264 encoder could not start</translation>
    </message>
    <message>
        <source>H.264 编码器没有给出画面</source>
        <translation>the H.264 encoder gave no pictures</translation>
    </message>
    <message>
        <source>动画存成 .webp、.gif 或 .mp4，不存成“%1”</source>
        <translation>an animation is saved as .webp, .gif or .mp4, not as '%1'</translation>
    </message>
</context>
<context>
    <name>window</name>
    <message>
        <source>右键单击窗口也列出这些命令。</source>
        <translation>A right click on the window lists these commands too.</translation>
    </message>
    <message>
        <source>无法打开窗口：%1</source>
        <translation>cannot open the window: %1</translation>
    </message>
    <message>
        <source>没有显示器（DISPLAY 没有设置）</source>
        <translation>no display (DISPLAY is not set)</translation>
    </message>
    <message>
        <source>没有 Wayland 显示器（WAYLAND_DISPLAY 没有设置）</source>
        <translation>no Wayland display (WAYLAND_DISPLAY is not set)</translation>
    </message>
    <message>
        <source>没有叫“%1”的平台（有：%2）</source>
        <translation>no platform named '%1' (there are: %2)</translation>
    </message>
</context>
<context>
    <name>page</name>
    <message>
        <source>正在加载程序…</source>
        <translation>Loading the program…</translation>
    </message>
    <message>
        <source>程序没能加载（%1）。请检查网络连接，然后刷新页面。</source>
        <translation>The program could not be loaded (%1). Check the network connection, then reload the page.</translation>
    </message>
    <message>
        <source>把手机横过来，画面和按钮都会更大。</source>
        <translation>Turn the phone sideways: the picture and the buttons get larger.</translation>
    </message>
    <message>
        <source>菜单 (F1: 按键说明)</source>
        <translation>Menu (F1: keys)</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>右键单击画面，或用 ☰ 按钮，也能找到这些命令。</source>
        <translation>A right click on the picture, or the ☰ button, finds these commands too.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>程序已结束。</source>
        <translation>The program has ended.</translation>
    </message>
    <message>
        <source>重新开始</source>
        <translation>Start again</translation>
    </message>
    <message>
        <source>图片已交给浏览器下载：%1</source>
        <translation>The picture was handed to the browser to download: %1</translation>
    </message>
    <message>
        <source>图片已复制</source>
        <translation>Picture copied</translation>
    </message>
    <message>
        <source>时间轴是空的：先画一个图形</source>
        <translation>The timeline is empty: draw a figure first</translation>
    </message>
    <message>
        <source>正在录制动画…</source>
        <translation>Recording the animation…</translation>
    </message>
    <message>
        <source>动画没有保存：%1</source>
        <translation>The animation was not saved: %1</translation>
    </message>
    <message>
        <source>录制程序 %1 没能下载（第一次保存动画时才下载，需要网络）</source>
        <translation>the recorder %1 could not be downloaded (it is downloaded on the first save of an animation, which needs the network)</translation>
    </message>
    <message>
        <source>录制程序 %1 下载得不完整</source>
        <translation>the recorder %1 arrived incomplete</translation>
    </message>
    <message>
        <source>录制程序 %1 在 %2 秒内没有下载完</source>
        <translation>the recorder %1 did not finish downloading within %2 seconds</translation>
    </message>
    <message>
        <source>动画已交给浏览器下载：%1</source>
        <translation>The animation was handed to the browser to download: %1</translation>
    </message>
    <message>
        <source>图片没有复制：%1</source>
        <translation>The picture was not copied: %1</translation>
    </message>
    <message>
        <source>浏览器不许这个页面使用剪贴板</source>
        <translation>the browser does not let this page use the clipboard</translation>
    </message>
    <message>
        <source>这个浏览器不能复制图片</source>
        <translation>This browser cannot copy pictures</translation>
    </message>
    <message>
        <source>这个浏览器不能全屏</source>
        <translation>This browser cannot go full screen</translation>
    </message>
    <message>
        <source>这个程序需要 JavaScript 和 WebAssembly。</source>
        <translation>This program needs JavaScript and WebAssembly.</translation>
    </message>
</context>
<context>
    <name>animation</name>
    <message>
        <source>已取消</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>录制程序出错</source>
        <translation>the recorder failed</translation>
    </message>
    <message>
        <source>保存动画</source>
        <translation>Save animation</translation>
    </message>
    <message>
        <source>WebP 动画 (*.webp)</source>
        <translation>WebP animation (*.webp)</translation>
    </message>
    <message>
        <source>整个时间轴</source>
        <translation>The whole timeline</translation>
    </message>
    <message>
        <source>时间轴上显示的图形</source>
        <translation>The figure the timeline shows</translation>
    </message>
    <message>
        <source>从显示的时刻到结尾</source>
        <translation>From the moment shown to the end</translation>
    </message>
    <message>
        <source>录制 %1</source>
        <translation>Records %1</translation>
    </message>
    <message>
        <source>录制 %1，从 %2 起</source>
        <translation>Records %1, from %2 on</translation>
    </message>
    <message>
        <source>保存哪一段</source>
        <translation>What to save</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>GIF 动画 (*.gif)</source>
        <translation>GIF animation (*.gif)</translation>
    </message>
    <message>
        <source>MP4 视频 (*.mp4)</source>
        <translation>MP4 video (*.mp4)</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>%1 倍（%2 x %3）</source>
        <translation>%1× (%2 x %3)</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Pace</translation>
    </message>
    <message>
        <source>现在的速度（%1）</source>
        <translation>The pen's pace now (%1)</translation>
    </message>
    <message>
        <source>画完后停留（秒）</source>
        <translation>Hold the finished picture (seconds)</translation>
    </message>
    <message>
        <source>只播放一次</source>
        <translation>Play once</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在录制动画… %1%</source>
        <translation>Recording the animation… %1%</translation>
    </message>
    <message>
        <source>离线：这种格式还没有存下来</source>
        <translation>offline: this format is not stored yet</translation>
    </message>
    <message>
        <source>动画已保存：%1</source>
        <translation>Animation saved: %1</translation>
    </message>
</context>
<context>
    <name>commandLine</name>
    <message>
        <source>--root 和 --window-id 只能给一个，而且只给一次</source>
        <translation>give one of --root and --window-id, once</translation>
    </message>
    <message>
        <source>--window-id 要一个窗口号（如 0x2a00007），不是“%1”</source>
        <translation>--window-id takes a window number (such as 0x2a00007), not '%1'</translation>
    </message>
    <message>
        <source>--root 和 --window-id 不能和 --fullscreen 一起用</source>
        <translation>--root and --window-id do not go with --fullscreen</translation>
    </message>
    <message>
        <source>--picture-only 只和 --root 或 --window-id 一起用</source>
        <translation>--picture-only goes only with --root or --window-id</translation>
    </message>
    <message>
        <source>--record 不能和 --loop、--root 或 --window-id 一起用</source>
        <translation>--record does not go with --loop, --root or --window-id</translation>
    </message>
    <message>
        <source>XSCREENSAVER_WINDOW 不是窗口号：“%1”</source>
        <translation>XSCREENSAVER_WINDOW is no window number: '%1'</translation>
    </message>
    <message>
        <source>屏幕保护只在 X11 上画</source>
        <translation>the screensaver draws on X11 only</translation>
    </message>
    <message>
        <source>没有窗口 0x%1</source>
        <translation>there is no window 0x%1</translation>
    </message>
    <message>
        <source>窗口的颜色深度是 %1，只能画在 24 或 32 位的窗口上</source>
        <translation>the window is %1 bits deep; only 24 and 32 bits can be drawn in</translation>
    </message>
    <message>
        <source>0x%1 不是窗口，是一个像素图</source>
        <translation>0x%1 is not a window but a pixmap</translation>
    </message>
    <message>
        <source>窗口 0x%1 不是真彩色（TrueColor，8 位红绿蓝）窗口，画不上去</source>
        <translation>window 0x%1 is no TrueColor window of 8-bit red, green and blue: nothing can be drawn in it</translation>
    </message>
    <message id="usage">
        <source>用法：handdraw [--pace 速度] [--fullscreen] [--loop] [工具包选项...]
      handdraw [--pace 速度] [--scale 倍数] [--hold 秒] [--once]
               --record 图形[,图形...] 文件
      handdraw [--pace 速度] [--picture-only] --root | --window-id 窗口号
      handdraw --help | --version

打开“%1”的窗口：三个按钮在一张照片上一点一点地画出一幅
素描和两个太阳；清除 擦掉画的东西，退出 结束程序。

  --pace 速度    开始时画笔的速度，每秒的画图操作数
                 （%2 到 %3；不给时是 %4）
  --fullscreen   全屏打开窗口
  --loop         空闲几秒后依次清除并画出三个图形，每画完一个停几秒，
                 直到单击或按键；和 --fullscreen 一起是展台
  --record 图形[,图形...] 文件
                 把 图形（sketch、radiating 或 scanning，几个时依次）按
                 画笔速度（--pace 从 %5 起）画出来的过程写成动画，每秒
                 30 帧，写到 文件，给 - 时写到标准输出；格式看文件的
                 扩展名：.webp、.gif 或 .mp4（H.264）；不需要显示器
  --scale 倍数   动画是窗口的几倍大（1、2 或 3），按这个大小画，不放大像素
  --hold 秒      画完的画面停多久再从头播放（0 到 60；不给时是 2）
  --once         动画只播放一次
  --root         屏幕保护：在 XSCREENSAVER_WINDOW（没有时在根窗口）里
                 画循环，收到 SIGTERM 时以状态 0 结束
  --window-id 窗口号
                 同上，画在给定的 X11 窗口里（如 0x2a00007）
  --picture-only 屏幕保护只画照片，不画标题和日期
  --help         显示这个用法并退出
  --version      显示版本并退出

在窗口里（右键单击也列出这些）：
%6
Qt 工具包自己的选项按它接受的形式使用（-platform 名称、-display
显示器……）。见 handdraw(1)。
</source>
        <translation>usage: handdraw [--pace OPS] [--fullscreen] [--loop] [TOOLKIT-OPTION...]
       handdraw [--pace OPS] [--scale N] [--hold SECONDS] [--once]
                --record FIGURE[,FIGURE...] FILE
       handdraw [--pace OPS] [--picture-only] --root | --window-id ID
       handdraw --help | --version

Opens the window of %1: a photograph over which three buttons draw
a sketch and two suns point by point; 清除 clears, 退出 ends the program.

  --pace OPS    the pen's pace at start, in drawing operations a second
                (%2 to %3; %4 unless given)
  --fullscreen  open the window full screen
  --loop        after a few seconds idle, clear and draw the three figures
                in turn, holding each a few seconds, until a click or a
                key; with --fullscreen, a kiosk
  --record FIGURE[,FIGURE...] FILE
                write an animation of FIGURE (sketch, radiating or
                scanning; several in turn) being drawn at the pen's pace
                (--pace from %5 on), 30 frames a second, to FILE, or to
                standard output for -; FILE's ending says the format:
                .webp, .gif or .mp4 (H.264); needs no display
  --scale N     the animation N times the window's size (1, 2 or 3),
                drawn at that size, never enlarged
  --hold SECONDS
                how long the finished picture shows before the animation
                starts again (0 to 60; 2 unless given)
  --once        play the animation once
  --root        screensaver: draw the loop into XSCREENSAVER_WINDOW (or
                the root window where it is not set); SIGTERM ends it
                with status 0
  --window-id ID
                the same, into the given X11 window (such as 0x2a00007)
  --picture-only
                the screensaver shows the photograph alone, without the
                title and the date
  --help        print this usage and exit
  --version     print the version and exit

In the window (a right click lists the same):
%6
The Qt toolkit's own options are understood in the forms it takes them
(-platform NAME, -display DISPLAY, ...). See handdraw(1).
</translation>
    </message>
    <message>
        <source>选项“%1”需要一个值</source>
        <translation>option '%1' needs a value</translation>
    </message>
    <message>
        <source>选项“--record”需要一个图形和一个文件</source>
        <translation>option '--record' needs a figure and a file</translation>
    </message>
    <message>
        <source>选项“%1”给了两次</source>
        <translation>option '%1' given twice</translation>
    </message>
    <message>
        <source>请用“handdraw --help”查看更多信息。</source>
        <translation>Try 'handdraw --help' for more information.</translation>
    </message>
    <message>
        <source>选项“--record”给了两次：一次只录一个</source>
        <translation>option '--record' given twice: one recording at a time</translation>
    </message>
    <message>
        <source>--record 画 sketch、radiating 或 scanning，不画“%1”</source>
        <translation>--record draws sketch, radiating or scanning, not '%1'</translation>
    </message>
    <message>
        <source>--pace 要一个从 %1 到 %2 的整数，不是“%3”</source>
        <translation>--pace takes a whole number from %1 to %2, not '%3'</translation>
    </message>
    <message>
        <source>和 --record 一起时，--pace 要一个从 %1 到 %2 的整数，不是“%3”</source>
        <translation>--pace with --record takes a whole number from %1 to %2, not '%3'</translation>
    </message>
    <message>
        <source>--fullscreen 不能和 --record 一起用：录制没有窗口</source>
        <translation>--fullscreen does not go with --record: a recording has no window</translation>
    </message>
    <message>
        <source>--record 要一个文件名，不是空的</source>
        <translation>--record needs a file name, not an empty one</translation>
    </message>
    <message>
        <source>--record 自己在屏幕外画：不能和 -platform 一起用</source>
        <translation>--record draws off screen on its own: it does not go with -platform</translation>
    </message>
    <message>
        <source>意外的参数“%1”</source>
        <translation>unexpected argument '%1'</translation>
    </message>
    <message>
        <source>未知选项“%1”</source>
        <translation>unknown option '%1'</translation>
    </message>
    <message>
        <source>未知选项“%1”（工具包的值跟在空格后面：%2 %3）</source>
        <translation>unknown option '%1' (the toolkit takes its value after a space: %2 %3)</translation>
    </message>
    <message>
        <source>%1 只和 --record 一起用</source>
        <translation>%1 goes only with --record</translation>
    </message>
    <message>
        <source>--scale 要 1、2 或 3，不是“%1”</source>
        <translation>--scale takes 1, 2 or 3, not '%1'</translation>
    </message>
    <message>
        <source>--hold 要 0 到 %1 秒，不是“%2”</source>
        <translation>--hold takes 0 to %1 seconds, not '%2'</translation>
    </message>
</context>
</TS>
