<style type="text/css">
/* Keeps the page content in the middle of the browser window. The container
   is as wide as the content with its margins; with both margins automatic it
   stands centred, and at the left edge when the window is narrower. */
#container {position:absolute; top:0px; left:0px; right:0px; width:%dpx; margin-left:auto; margin-right:auto;}
</style>
